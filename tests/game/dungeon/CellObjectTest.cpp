#include "tests/game/dungeon/CellObjectDoubles.h"

#include <gtest/gtest.h>

namespace Fenmoor::Dungeon::Test {
namespace {

TEST(CellObject, KindsAnswerTheirCellObjectType) {
    StubActor actor;
    StubItem item;
    StubLandform landform;
    EXPECT_EQ(actor.getCellObjectType(), CellObjectType_Actor);
    EXPECT_EQ(item.getCellObjectType(), CellObjectType_Item);
    EXPECT_EQ(landform.getCellObjectType(), CellObjectType_Landform);
}

} // namespace
} // namespace Fenmoor::Dungeon::Test
