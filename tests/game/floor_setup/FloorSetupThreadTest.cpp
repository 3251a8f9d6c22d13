// A floor set up by the dungeon's loader while the game thread runs frames, saved there as the
// suspend point, left for the next floor, and resumed by the next dungeon on its loader (or set
// up afresh when the resume fails): what each thread touches of the other's state is checked
// under ThreadSanitizer.
#include "game/core/manager/FrameLock.h"
#include "game/data/serializer/GameSaveDataContext.h"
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

    // A dungeon entered as the title enters it to continue: the resume flag alone.
    std::shared_ptr<CDungeon> continueFromTheTitle() {
        CDungeonSetting& block = settings->getDungeonSetting();
        block = CDungeonSetting{};
        block.resume = 1;
        auto dungeon = std::make_shared<CDungeon>();
        game()->setDungeon(dungeon);
        return dungeon->initialize() ? dungeon : nullptr;
    }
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

// The floor change takes the player off the old floor on the loader while the game thread
// releases the removed objects every frame.
TEST_F(FloorSetupThreadTest, AFloorChangeTakesTheOldFloorApartUnderTheFrameLock) {
    settings->getDungeonSetting().dungeonScriptPath.assign(kFirstFloor);
    auto dungeon = std::make_shared<CDungeon>();
    game()->setDungeon(dungeon);
    ASSERT_TRUE(dungeon->initialize());
    ASSERT_TRUE(playUntilTheFloor(*dungeon)) << errorText();
    for (int change = 0; change < 3; ++change) {
        {
            CFrameGuard guard(game()->getFrameLock());
            dungeon->changeFloor(change % 2 == 0 ? u"Dungeon/TA/002.lua" : kFirstFloor);
        }
        ASSERT_TRUE(playUntilTheFloor(*dungeon)) << errorText();
        EXPECT_EQ(dungeon->getFloorData().floorNumber, change % 2 == 0 ? 2 : 1);
        ASSERT_NE(player()->getCell(), nullptr);
        EXPECT_FALSE(player()->isRemoved());
    }
    EXPECT_EQ(errorText(), "");
    dungeon->finalize();
    game()->setDungeon(nullptr);
}

// Continued from the title, the hand-over block names no dungeon: a resume that fails starts
// the dungeon the game data recorded with the suspend point.
TEST_F(FloorSetupThreadTest, AFailedContinueStartsTheRecordedDungeonAfresh) {
    settings->getDungeonSetting().dungeonScriptPath.assign(u"Dungeon/TB/001.lua");
    {
        auto first = std::make_shared<CDungeon>();
        game()->setDungeon(first);
        ASSERT_TRUE(first->initialize());
        // Entering the scene clears the block, as the game manager does.
        settings->getDungeonSetting() = CDungeonSetting{};
        ASSERT_TRUE(playUntilTheFloor(*first)) << errorText();
        first->finalize();
    }
    // The game data of the suspend point names the dungeon.
    CGameSaveDataContext context;
    ASSERT_TRUE(CSaveDataController(context).loadGameData(0));
    EXPECT_EQ(settings->getDungeonSetting().dungeonScriptPath.str(), u"Dungeon/TB/001.lua");
    // The floor state is cut short, as a damaged file would be.
    std::filesystem::resize_file(floorState(), std::filesystem::file_size(floorState()) - 8);

    std::shared_ptr<CDungeon> second = continueFromTheTitle();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(playUntilTheFloor(*second)) << errorText();
    EXPECT_EQ(second->getFloorData().floorScriptPath.str(), u"Dungeon/TB/001.lua");
    ASSERT_NE(player()->getCell(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(floorState())) << "the fresh floor is the new suspend point";
    second->finalize();
    game()->setDungeon(nullptr);
}

// Nothing names a dungeon (no record, no explored floor): back to the title, not a loading
// screen for ever.
TEST_F(FloorSetupThreadTest, AContinueWithNoDungeonToStartGoesBackToTheTitle) {
    data->setGlobalFlag(CSaveDataController::kSuspendedFlag, 1);
    CGameSaveDataContext context;
    ASSERT_TRUE(CSaveDataController(context).saveGameData(0));
    std::shared_ptr<CDungeon> dungeon = continueFromTheTitle();
    ASSERT_NE(dungeon, nullptr);
    ASSERT_TRUE(playUntilTheFloor(*dungeon)) << "the loading state is left";
    EXPECT_EQ(dungeon->getJumpSceneType(), 5);
    dungeon->finalize();
    game()->setDungeon(nullptr);
}

} // namespace
} // namespace Fenmoor::Test
