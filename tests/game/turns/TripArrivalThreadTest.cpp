// The hallucination meets the action loader: an enemy arriving on the loader thread takes the
// creature's look there, in the loader's per-frame lock section, while the game thread runs
// frames of the floor and of the hallucinating player (run under TSan too).
#include "game/actor/Player.h"
#include "game/actor/condition/LollopCondition.h"
#include "game/core/manager/FrameLock.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/ArrivalActorAction.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/TurnController.h"
#include "tests/game/core/script/ScriptTestSupport.h"
#include "tests/game/turns/ProbeTables.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace Fenmoor::Test {
namespace {

using namespace std::chrono_literals;

// The game data the arrivals draw their unique ids from, for the test's length.
struct ScopedGameData {
    // Tied to a scope because a failed assertion returns from the test early, and the singleton
    // must lose the game data in that case too.
    ScopedGameData() { CGameManager::getInstance()->setGameData(std::make_unique<CBookkeepingGameData>()); }
    ~ScopedGameData() { CGameManager::getInstance()->setGameData(nullptr); }
};

TEST(TripArrival, AnEnemyArrivingOnTheLoaderThreadIsSeenAsTheCreature) {
    ScopedProbeTables probes;
    // Two rows of ten cells: the player stands in the upper one, and the enemies arrive in the
    // lower one.
    CFloorKit kit{{"############", "#..........#", "#..........#", "############"}};
    ScriptErrorRecorder errors;
    ScopedGameData data;
    CGameManager* game = CGameManager::getInstance();

    kit.scripts().add(u"Test/Player/setup.lua", "\n");
    kit.scripts().add(u"Test/Player/actor.lua", "\n");
    kit.scripts().add(u"Actor/Enemy/MOSS/MOSS01/setup.lua", "\n");
    kit.scripts().add(u"Actor/Enemy/MOSS/MOSS01/actor.lua", "\n");
    // Only this script notes "lollop", so each such note stands for one actor that was given the
    // creature's look.
    kit.scripts().add(Actor::Condition::CLollopCondition::kLollopDirectory + std::u16string(u"setup.lua"),
                      "function setActor(a) Game.note('lollop') end\nfunction setupAnimation() end\n");
    kit.scripts().add(Action::CArrivalActorAction::kEffectScript, "Game.Action = {}\n");
    auto player = std::make_shared<Actor::CPlayer>();
    ASSERT_TRUE(player->setup(u"Test/Player/"));
    ASSERT_TRUE(kit.dungeon().addTurnActor(player, false));
    ASSERT_TRUE(kit.dungeon().forcePutCellObject(player.get(), {1, 1}));
    kit.dungeon().setPlayer(player.get());
    player->getActorStatus().setMaxLife(100.0f);
    player->getActorStatus().setLife(100.0f);
    // The condition has to be on the player before any arrival is pushed, because the look is
    // chosen while the enemy loads.
    ASSERT_TRUE(player->getConditionController().addCondition(6, 0));

    {
        Action::CActionManager actions(&kit.dungeon());
        // Six arrivals, x from 3 to 8, each on a cell of its own, so none of them is refused or
        // moved because of another.
        for (int x = 3; x < 9; ++x) {
            actions.pushAction(std::make_shared<Action::CArrivalActorAction>(
                u"Actor/Enemy/MOSS/MOSS01/", Dungeon::CPoint{x, 2}, true, 0, false));
        }
        for (int frame = 0; frame < 20000 && actions.isBusy(); ++frame) {
            {
                // The lock covers the whole frame, including the actors' updates, and is released
                // before the sleep below. Sleeping with it held would keep the loader out of its
                // own locked section and stall the arrivals.
                CFrameGuard lock(game->getFrameLock());
                actions.update();
                actions.draw();
                const auto& turns = kit.dungeon().getTurnController();
                for (int32_t i = 0; i < turns->getActorCount(); ++i) {
                    // The actor is held by the pointer returned here for the length of its update,
                    // and an empty one is skipped.
                    if (const auto actor = turns->getActor(i)) {
                        actor->onUpdate();
                    }
                }
            }
            if (actions.getLoadingCount() != 0) {
                std::this_thread::sleep_for(1ms);
            }
        }
        EXPECT_FALSE(actions.isBusy());
    }
    // The player and the six arrivals. The notes are read only now, when the queue is empty and no
    // load can still be writing them; six means that each enemy took the look exactly once.
    EXPECT_EQ(kit.dungeon().getTurnController()->getActorCount(), 7);
    EXPECT_EQ(std::count(probes.notes.begin(), probes.notes.end(), "lollop"), 6);
    EXPECT_TRUE(errors.errors().empty());
}

} // namespace
} // namespace Fenmoor::Test
