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

#include <chrono>
#include <filesystem>
#include <functional>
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

    // What closing the window does to a floor being loaded: with the game thread inside its
    // frame (holding the frame lock), `start` gives the loader its job; once the job waits for
    // the lock, every thread is asked to end and the game thread ends the floor's scene, still
    // in that frame. The job must get the lock and run to its end meanwhile.
    void closeDuringTheJob(const char* what, CDungeon& dungeon, const std::function<void()>& start) {
        SCOPED_TRACE(what);
        CFrameLock& lock = game()->getFrameLock();
        CFrameGuard frame(lock);
        start();
        for (int i = 0; i < 30000 && lock.getWaitingCount() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(lock.getWaitingCount(), 1) << "the job never came to the lock";
        ASSERT_NE(dungeon.getLoaderThread(), nullptr);
        dungeon.getLoaderThread()->invalidateThread();
        dungeon.finalize();
    }

    // The next start's つづきから: a dungeon that resumes the slot, played until its floor.
    std::shared_ptr<CDungeon> continueTheSlot() {
        CDungeonSetting& block = settings->getDungeonSetting();
        block.resume = 1;
        block.slot = 0;
        auto dungeon = std::make_shared<CDungeon>();
        game()->setDungeon(dungeon);
        EXPECT_TRUE(dungeon->initialize());
        EXPECT_TRUE(playUntilTheFloor(*dungeon)) << errorText();
        return dungeon;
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
        {
            // Entering the scene clears the block, as the game manager does in the frame that
            // initializes the dungeon.
            CFrameGuard frame(game()->getFrameLock());
            ASSERT_TRUE(first->initialize());
            settings->getDungeonSetting() = CDungeonSetting{};
        }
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

// While the loader sets the floor up and saves it as the suspend point, the game thread's frames
// write the hand-over block (as a script on the loading screen may): every frame, a block that
// names no dungeon. The suspend point still names the floor's dungeon, and the block in play is
// the one the game thread wrote last.
TEST_F(FloorSetupThreadTest, TheSuspendPointNamesItsDungeonWhateverTheFramesWriteMeanwhile) {
    settings->getDungeonSetting().dungeonScriptPath.assign(u"Dungeon/TB/001.lua");
    auto first = std::make_shared<CDungeon>();
    game()->setDungeon(first);
    ASSERT_TRUE(first->initialize());
    int32_t written = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (first->isInLoadingState() && std::chrono::steady_clock::now() < giveUp) {
        {
            CFrameGuard frame(game()->getFrameLock());
            CDungeonSetting& block = settings->getDungeonSetting();
            block = CDungeonSetting{};
            block.slot = ++written;
            first->update();
        }
        first->draw();
        kit.sceneSide().setFadeActive(false);
        std::this_thread::yield();
    }
    ASSERT_FALSE(first->isInLoadingState()) << errorText();
    EXPECT_EQ(errorText(), "");
    EXPECT_EQ(settings->getDungeonSetting().slot, written);
    EXPECT_EQ(settings->getDungeonSetting().dungeonScriptPath.str(), u"");
    first->finalize();
    game()->setDungeon(nullptr);

    CGameSaveDataContext context;
    ASSERT_TRUE(CSaveDataController(context).loadGameData(0));
    EXPECT_EQ(settings->getDungeonSetting().dungeonScriptPath.str(), u"Dungeon/TB/001.lua");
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

// The window closes while a floor is set up for the first time, while it is resumed and while
// the floor changes: each job ends whole (the first setup and the floor change save their
// floor as the suspend point), nothing waits in a circle, no script finds its bindings gone,
// and the next start continues the slot.
TEST_F(FloorSetupThreadTest, ClosingTheWindowDuringAJobLetsItEndAndTheSlotContinues) {
    CDungeonSetting& block = settings->getDungeonSetting();
    block.dungeonScriptPath.assign(kFirstFloor);
    block.resume = 0;
    {
        auto first = std::make_shared<CDungeon>();
        game()->setDungeon(first);
        closeDuringTheJob("the first setup", *first, [&] { ASSERT_TRUE(first->initialize()); });
        EXPECT_EQ(errorText(), "");
        EXPECT_TRUE(std::filesystem::exists(floorState())) << "the first setup saved its floor";
        EXPECT_EQ(data->getGlobalFlag(CSaveDataController::kSuspendedFlag), 1);
    }
    {
        std::shared_ptr<CDungeon> resumed = continueTheSlot();
        ASSERT_EQ(errorText(), "");
        EXPECT_EQ(resumed->getFloorData().floorNumber, 1);
        ASSERT_NE(player()->getCell(), nullptr);
        EXPECT_EQ(player()->getCell()->getPoint(), (Dungeon::CPoint{2, 2}));
        resumed->finalize();
    }

    // The resume used its floor state up; the one closed during the resume's job leaves the
    // next start to begin the dungeon afresh.
    {
        auto again = std::make_shared<CDungeon>();
        game()->setDungeon(again);
        // Saved again first, so there is a floor state to resume.
        block.resume = 0;
        ASSERT_TRUE(again->initialize());
        ASSERT_TRUE(playUntilTheFloor(*again));
        again->finalize();
        ASSERT_TRUE(std::filesystem::exists(floorState()));
        block.resume = 1;
        block.slot = 0;
        closeDuringTheJob("a resume", *again, [&] { ASSERT_TRUE(again->initialize()); });
        EXPECT_EQ(errorText(), "");
    }
    std::shared_ptr<CDungeon> playing = continueTheSlot();
    ASSERT_EQ(errorText(), "");
    EXPECT_EQ(playing->getFloorData().floorNumber, 1);

    // The floor changes to the next one; the window closes while the loader builds it.
    closeDuringTheJob("a floor change", *playing, [&] {
        playing->requestNextDungeon();
        playing->update(); // the change is carried out on the game thread and queues the job
    });
    EXPECT_EQ(errorText(), "");
    EXPECT_TRUE(std::filesystem::exists(floorState())) << "the new floor was saved";
    std::shared_ptr<CDungeon> last = continueTheSlot();
    EXPECT_EQ(errorText(), "");
    EXPECT_EQ(last->getFloorData().floorNumber, 2);
    last->finalize();
    game()->setDungeon(nullptr);
}

} // namespace
} // namespace Fenmoor::Test
