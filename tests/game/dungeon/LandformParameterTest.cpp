/*
 * Checks the landform status block: its defaults, and the sixteen bool, int and float slots that
 * scripts address by index. Indices outside 0 to 15 have to leave the block's bytes untouched on
 * writing and give false, -1 and -1.0 on reading, while the two end slots keep their values.
 */
#include "game/dungeon/LandformParameter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace Fenmoor::Dungeon::Test {
namespace {

TEST(LandformParameter, StartsWithTheLandformLayerPriorityAndOnlyVisibleAndShotThroughSet) {
    const CLandformParameter status;
    EXPECT_EQ(status.drawPriority, 8800000);
    EXPECT_EQ(status.visible, 1);
    EXPECT_EQ(status.shotThrough, 1);
    EXPECT_EQ(status.actorStayable + status.itemStayable + status.actorThrough + status.itemThrough +
                  status.unbreakable + status.recharging,
              0);
    EXPECT_EQ(status.turnsLeft, -1);
    EXPECT_EQ(status.ownerUniqueID, -1);
}

// A script's index reached the arrays unchecked: a negative one wrote before them.
TEST(LandformParameter, ScriptSlotIndexOutsideZeroToFifteenNeverTouchesTheBlock) {
    // The lowest int32_t is written as a subtraction because 2147483648 does not fit in an int.
    for (const int32_t index : {-2147483647 - 1, -1, 16, 17, 2147483647}) {
        CLandformParameter status;
        CLandformParameter before;
        // Copies the whole object bytewise, padding included, so that memcmp below sees only what
        // the setters change.
        std::memcpy(&before, &status, sizeof status);
        status.setBoolValueAt(index, true);
        status.setIntValueAt(index, 5);
        status.setFloatValueAt(index, 2.5f);
        EXPECT_EQ(std::memcmp(&before, &status, sizeof status), 0) << index;
        EXPECT_FALSE(status.getBoolValueAt(index)) << index;
        EXPECT_EQ(status.getIntValueAt(index), -1) << index;
        EXPECT_EQ(status.getFloatValueAt(index), -1.0f) << index;
    }
}

TEST(LandformParameter, SlotsZeroAndFifteenKeepWhatIsStored) {
    CLandformParameter status;
    for (const int32_t index : {0, 15}) {
        status.setBoolValueAt(index, true);
        status.setIntValueAt(index, -7 - index);
        status.setFloatValueAt(index, 0.5f + static_cast<float>(index));
        EXPECT_TRUE(status.getBoolValueAt(index));
        EXPECT_EQ(status.getIntValueAt(index), -7 - index);
        EXPECT_EQ(status.getFloatValueAt(index), 0.5f + static_cast<float>(index));
    }
    // Slots next to the written ones still hold their defaults; an unset int slot reads 0, unlike
    // the -1 of an index out of range.
    EXPECT_FALSE(status.getBoolValueAt(1));
    EXPECT_EQ(status.getIntValueAt(14), 0);
}

} // namespace
} // namespace Fenmoor::Dungeon::Test
