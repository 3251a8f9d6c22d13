// The fake floor kit itself: what it installs while it lives and takes away after.

#include "tests/support/FloorKit/FloorKit.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptReaderProvider.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

TEST(FloorKit, IsTheCurrentDungeonAndServesScriptsFromMemoryUntilItEnds) {
    const auto previousScripts = getScriptReaderProvider();
    {
        CFloorKit kit({"o@o", "ooo"});
        EXPECT_EQ(CGameManager::getInstance()->getDungeon().get(), &kit.dungeon());
        EXPECT_EQ(kit.map().getRoomCount(), 1u) << "the plan's room";
        EXPECT_NE(kit.map().getCell({1, 0})->getRoom(), nullptr);

        kit.scripts().add(u"Script/Item/Herb/setup.lua", "g_animationFileName = 'Item/Herb.png'\n"
                                                         "function answer() return 42 end\n");
        CScriptController controller;
        ASSERT_TRUE(controller.load(u"Script\\item\\HERB\\setup.lua", 131072))
            << "names without case, either slash";
        ASSERT_TRUE(controller.run());
        EXPECT_EQ(controller.callGetter("answer").getNumber(), 42.0);
        controller.terminate();
        EXPECT_FALSE(CScriptController().load(u"Script/Item/Missing/setup.lua", 131072));
    }
    EXPECT_EQ(CGameManager::getInstance()->getDungeon(), nullptr);
    EXPECT_EQ(getScriptReaderProvider(), previousScripts);
}

} // namespace
} // namespace Fenmoor::Test
