// A floor set up by the dungeon's loader while the game thread runs frames, saved there as the
// suspend point, and resumed by the next dungeon on its loader: what each thread touches of the
// other's state is checked under ThreadSanitizer.
#include "game/core/manager/FrameLock.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/TurnController.h"
#include "tests/game/floor_setup/FloorSetupFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

namespace Fenmoor::Test {
namespace {

using Dungeon::CDungeon;

class FloorSetupThreadTest : public FloorSetupFixture {
protected:
    // Frames, as the game thread runs them, until the dungeon has left its loading state. The
    // scenes' fades run out at once.
    bool playUntilTheFloor(CDungeon& dungeon) {
        for (int frame = 0; frame < 20000; ++frame) {
            {
                CFrameGuard guard(game()->getFrameLock());
                dungeon.update();
            }
            dungeon.draw();
            kit.sceneSide().setFadeActive(false);
            if (!dungeon.isInLoadingState()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    std::filesystem::path floorState() const { return saves.path() / "c.bin001.bin"; }
};

TEST_F(FloorSetupThreadTest, TheLoaderSetsUpSavesAndResumesTheFloorWhileFramesRun) {
    CDungeonSetting& block = settings->getDungeonSetting();
    block.dungeonScriptPath.assign(kFirstFloor);
    Dungeon::CPoint placed{};
    int32_t turn = 0;
    {
        auto first = std::make_shared<CDungeon>();
        game()->setDungeon(first);
        ASSERT_TRUE(first->initialize());
        ASSERT_TRUE(playUntilTheFloor(*first))
            << errorText() << " tick " << first->getStateTick() << " loaded "
            << first->isLoadingScreenLoaded() << " enabled " << first->isLoadingScreenEnabled()
            << " jobs done " << first->isJobListEmpty();
        ASSERT_EQ(errorText(), "");
        ASSERT_TRUE(std::filesystem::exists(floorState()));
        ASSERT_NE(player()->getCell(), nullptr);
        placed = player()->getCell()->getPoint();
        turn = first->getTurnController()->getTurnCount();
        first->finalize();
    }

    block.resume = 1;
    block.slot = 0;
    auto second = std::make_shared<CDungeon>();
    game()->setDungeon(second);
    ASSERT_TRUE(second->initialize());
    ASSERT_TRUE(playUntilTheFloor(*second));
    EXPECT_EQ(errorText(), "");
    EXPECT_EQ(second->getSaveSlotForResume(), 0);
    ASSERT_NE(player()->getCell(), nullptr);
    EXPECT_EQ(player()->getCell()->getPoint(), placed);
    EXPECT_EQ(second->getTurnController()->getTurnCount(), turn);
    EXPECT_FALSE(std::filesystem::exists(floorState())) << "a floor state is resumed once";
    EXPECT_EQ(data->getGlobalInt(CSaveDataController::kSuspendTokenInteger), 0);
    second->finalize();
    game()->setDungeon(nullptr);
}

} // namespace
} // namespace Fenmoor::Test
