/*
 * Checks the order of work in a floor frame of a real dungeon: pending actions that became
 * obsolete go first, then turns and actions run, and a player's fall changes the state only when
 * the actions are done. SetUp takes the dungeon through a loading job and the fades to the floor
 * state. Logged actions then write their starts, updates, draws and ends into one shared log,
 * whose order the tests compare.
 */
#include "game/core/manager/GameManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/TurnController.h"
#include "tests/game/turns/TestActions.h"
#include "tests/support/FloorKit/DungeonStart.h"
#include "tests/support/FloorKit/FloorDoubles.h"
#include "tests/support/FloorKit/RecordingSceneSide.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Dungeon::CDungeon;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

// A dungeon initialized for real (its loader thread, state machine and action manager), brought
// to the floor state.
class DungeonFrameSteps : public ::testing::Test {
protected:
    void SetUp() override {
        auto side = std::make_unique<CRecordingSceneSide>();
        // Kept before ownership passes to the game manager; valid only until TearDown replaces the
        // scene side.
        scenes = side.get();
        game->setSceneSide(std::move(side));
        ASSERT_TRUE(Fenmoor::Test::initializeWithoutFloor(dungeon));
        dungeon.setLoadingScreenEnabled(true);
        dungeon.setLoadingScreen(nullptr);
        dungeon.addJob([] {});
        // The loader thread empties the list in its own time, so this polls, giving up after 10000
        // waits of at least 1 ms.
        for (int i = 0; i < 10000 && !dungeon.isJobListEmpty(); ++i) {
            std::this_thread::sleep_for(1ms);
        }
        dungeon.update(); // fade in
        dungeon.update(); // fade out
        // The recorder's fade ends only when told to, and the next update can then enter the floor
        // state.
        scenes->setFadeActive(false);
        dungeon.update();
        ASSERT_TRUE(dungeon.isInState(&CDungeon::stateFloor));
    }
    void TearDown() override {
        // Finalized while the scene side still exists.
        dungeon.finalize();
        game->setSceneSide(nullptr);
    }

    CGameManager* game = CGameManager::getInstance();
    CRecordingSceneSide* scenes = nullptr;
    Lines log;
    std::shared_ptr<CFakeActor> player = std::make_shared<CFakeActor>(Actor::CActor::ActorType_Player, 1);
    CDungeon dungeon;
};

TEST_F(DungeonFrameSteps, TheFloorRunsTurnsAndActionsAndShowsTheFallOnlyOnceTheActionsHavePlayedOut) {
    Action::CActionManager& actions = *dungeon.getActionManager();
    ASSERT_TRUE(dungeon.addTurnActor(player, false));
    dungeon.setPlayer(player.get());

    dungeon.update();
    EXPECT_EQ(player->getTurnState(), Dungeon::CTurn::TurnState_Acting) << "entered by the floor's step";

    actions.pushAction(std::make_shared<CLoggedAction>("blow", &log, true, 2));
    // The blow lasts two updates, so the player falls with one still to play: the first update
    // stays on the floor and the second reaches the game over state.
    player->alive = false;
    dungeon.update();
    dungeon.draw();
    EXPECT_EQ(log, (Lines{"blow start", "blow update", "blow draw"}));
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateFloor)) << "the fall waits for the blow";
    dungeon.update();
    EXPECT_TRUE(dungeon.isInState(&CDungeon::stateGameOver));
    dungeon.setPlayer(nullptr);
}

TEST_F(DungeonFrameSteps, PendingActionsThatLostTheirPurposeAreDroppedBeforeTheStep) {
    Action::CActionManager& actions = *dungeon.getActionManager();
    auto running = std::make_shared<CLoggedAction>("first", &log, true, 2);
    auto stale = std::make_shared<CLoggedAction>("stale", &log, true);
    actions.pushAction(running);
    actions.pushAction(stale);
    dungeon.update();
    // Set only after an update has started the first action, so this one is still pending. It
    // leaves no line in the log, not even an end.
    stale->obsolete = true;
    dungeon.update();
    dungeon.update();
    EXPECT_EQ(log, (Lines{"first start", "first update", "first update", "first end"}));
    EXPECT_FALSE(actions.isBusy());
}

} // namespace
} // namespace Fenmoor::Test
