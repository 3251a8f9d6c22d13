/*
 * Checks how enemies enter a running floor and how they change their level. The scripts live in
 * memory and note their calls in the probe tables, so a test can compare the order of script calls
 * as well as the state of floor, turn order and messages. Most tests act as the action manager
 * themselves: load, which already makes and places an arriving enemy, then startAction,
 * updateAction while the action is active, and endAction. The last two use a real manager, whose
 * loader thread competes with the game thread for the per-frame lock.
 */
#include "game/actor/Enemy.h"
#include "game/core/common/CommonDataManager.h"
#include "game/core/manager/FrameLock.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/ArrivalActorAction.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/EnemyLevelUPAction.h"
#include "game/dungeon/ScriptingAction.h"
#include "game/dungeon/TurnController.h"
#include "tests/game/core/script/ScriptTestSupport.h"
#include "tests/game/turns/ProbeTables.h"
#include "tests/support/CountingAudio.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/MemoryArchive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Action::CArrivalActorAction;
using Action::CEnemyLevelUPAction;
using Dungeon::CPoint;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

// The effects note their calls; they run while the counter is below 30.
const std::string kEffect = "Game.Action = {}\n"
                            "local n = 0\n"
                            "function Game.Action.initialize(a) Game.note('effect init', a) end\n"
                            "function Game.Action.startAction() Game.note('effect start') end\n"
                            "function Game.Action.endAction() Game.note('effect end') end\n"
                            "function Game.Action.updateAction() n = n + 1 return n < 30 end\n";

// A corridor 24 cells long: at (1, 1) the player sees up to the ninth cell to the east and no
// further.
class ActorArrival : public ::testing::Test {
protected:
    // Both enemy directories and both effect scripts have to be in place before an action's load
    // looks for them. Just levels 1 and 2 of the family exist, which the refused level changes
    // rely on.
    void SetUp() override {
        auto data = std::make_unique<CBookkeepingGameData>();
        game->setGameData(std::move(data));
        player = &kit.placePlayer({1, 1});
        probes.name(player, "player");
        addEnemy(u"Actor/Enemy/MOSS/MOSS01/", "MOSS1", 1);
        addEnemy(u"Actor/Enemy/MOSS/MOSS02/", "MOSS2", 2);
        kit.scripts().add(CArrivalActorAction::kEffectScript, kEffect);
        kit.scripts().add(CEnemyLevelUPAction::kEffectScript, kEffect);
    }
    // The game manager is a singleton that outlives the test, so the game data is taken out again.
    void TearDown() override { game->setGameData(nullptr); }

    // Gives the directory an empty setup script and an actor script that sets name and level when
    // the actor is initialized. The name also goes into the onArrival note, which tells the two
    // forms apart in the call list.
    void addEnemy(const std::u16string& directory, const std::string& name, int level) {
        kit.scripts().add(directory + u"setup.lua", "\n");
        kit.scripts().add(directory + u"actor.lua",
                          "Actor.Event = {}\n"
                          "function Actor.Event.onArrival() Actor.note('onArrival " +
                              name +
                              "') end\n"
                              "function Actor.initialize(a) Actor.setName(a, '" +
                              name + "') Actor.setLevel(a, " + std::to_string(level) + ") end\n");
    }
    // The cell yields a bare pointer, so the turn order is searched for the shared pointer to the
    // same object. The result is null when the cell has no actor or its actor is not in the turn
    // order.
    std::shared_ptr<Actor::CActor> actorAt(CPoint point) {
        Dungeon::CCellObject* object = kit.map().getCell(point)->findObject(Dungeon::CellObjectType_Actor);
        const auto& turns = kit.dungeon().getTurnController();
        for (int32_t i = 0; i < turns->getActorCount(); ++i) {
            if (turns->getActor(i).get() == object) {
                return turns->getActor(i);
            }
        }
        return nullptr;
    }
    // Runs the phases on the calling thread, without manager or loader. The cap keeps an action
    // that never ends from hanging the test; 100 is well above the 30 calls after which the effect
    // scripts stop. The end is called even if the action was inactive from the start.
    static void runDirectly(Action::CAction& action, int maxUpdates = 100) {
        action.load();
        action.startAction();
        for (int i = 0; i < maxUpdates && action.isActive(); ++i) {
            action.updateAction();
        }
        action.endAction();
    }
    // Messages pile up over the whole test, so the result holds the lines of every action run so
    // far.
    std::vector<std::u16string> lines() {
        std::vector<std::u16string> texts;
        for (const auto& message : kit.messages().messages) {
            texts.push_back(message.text);
        }
        return texts;
    }

    CGameManager* game = CGameManager::getInstance();
    // Declared before the floor, so the probe tables are destroyed after it.
    ScopedProbeTables probes;
    CFloorKit kit{{"##########################", "#........................#", "#........................#",
                   "##########################"}};
    CFakeActor* player = nullptr;
    ScriptErrorRecorder errors;
};

// The flag goes to the action as its third argument; an enemy that may not act in its first turn
// is expected to be marked as skipping.
struct FirstTurnCase {
    const char* name;
    bool firstTurn;
};

class ActorArrivalInSight : public ActorArrival, public ::testing::WithParamInterface<FirstTurnCase> {};

TEST_P(ActorArrivalInSight, TheEnemyFadesInOverTwentyFramesAndActsByItsFlag) {
    CArrivalActorAction arrival(u"Actor/Enemy/MOSS/MOSS01/", {4, 1}, GetParam().firstTurn, 0, false);
    arrival.load();
    // The load alone has put the enemy on its cell and into the turn order, at index 1 behind the
    // player, before the action is started.
    const auto enemy = actorAt({4, 1});
    ASSERT_TRUE(enemy);
    EXPECT_EQ(arrival.getEnemy(), enemy);
    EXPECT_EQ(enemy->isSkip(), !GetParam().firstTurn);
    EXPECT_EQ(kit.dungeon().getTurnController()->getActorIndex(enemy.get()), 1);
    arrival.startAction();
    EXPECT_FALSE(enemy->isVisible());
    // These updates use up the invisible frames; it takes one more, the twenty-first, to show the
    // enemy.
    for (int i = 0; i < CArrivalActorAction::kFadeInFrames; ++i) {
        arrival.updateAction();
    }
    EXPECT_FALSE(enemy->isVisible()) << "twenty frames invisible";
    arrival.updateAction();
    EXPECT_TRUE(enemy->isVisible());
    // There is no cap here: the loop relies on the effect script, whose updateAction returns true
    // 29 times and false at the thirtieth call.
    while (arrival.isActive()) {
        arrival.updateAction();
    }
    arrival.endAction();
    EXPECT_EQ(probes.calls(), (Lines{"onArrival MOSS1", "effect init,@", "effect start", "effect end"}));
    EXPECT_EQ(kit.sceneSide().calls(), Lines{}) << "no player layer on this floor";
}

// The case names become part of the test names, where GoogleTest accepts letters, digits and
// underscores but no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ActorArrivalInSight,
                         ::testing::Values(FirstTurnCase{"ActsAtOnce", true},
                                           FirstTurnCase{"SkipsItsTurn", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActorArrival, OutOfSightTheEnemyShowsAtOnceAndTheArrivalEndsAtItsFirstUpdate) {
    // Column 20 is far beyond the ninth cell the player can see, so no effect is made. The 3 is
    // the grade the enemy arrives with.
    CArrivalActorAction arrival(u"Actor/Enemy/MOSS/MOSS01/", {20, 2}, true, 3, false);
    arrival.load();
    const auto enemy = actorAt({20, 2});
    ASSERT_TRUE(enemy);
    EXPECT_TRUE(enemy->isVisible());
    EXPECT_FALSE(arrival.getEffect());
    EXPECT_EQ(enemy->getActorStatus().getGrade(), 3);
    arrival.startAction();
    EXPECT_TRUE(arrival.isActive());
    arrival.updateAction();
    EXPECT_FALSE(arrival.isActive());
}

TEST_F(ActorArrival, AFullTurnOrderOrAFailedSetUpMakesNothingAndEndsAtTheStart) {
    // Columns 2 to 20 give 19 actors, which with the player make the full 20. They stand in row 2
    // and leave the target cell (4, 1) free, so the full turn order is what stops the arrival.
    for (int x = 2; x < 21; ++x) {
        kit.addActor({x, 2});
    }
    ASSERT_TRUE(kit.dungeon().isMaxActor());
    CArrivalActorAction full(u"Actor/Enemy/MOSS/MOSS01/", {4, 1}, true, 0, false);
    full.load();
    full.startAction();
    EXPECT_FALSE(full.isActive());
    EXPECT_FALSE(full.getEnemy());
    EXPECT_EQ(kit.dungeon().getTurnController()->getActorCount(), 20);

    // Makes room for one actor, so that the next arrival fails for its directory, which has no
    // scripts, and not for a full turn order. The count then stays at 19: the failed enemy leaves
    // no entry behind.
    kit.dungeon().removeActor(actorAt({20, 2}).get());
    CArrivalActorAction broken(u"Actor/Enemy/NONE/", {4, 1}, true, 0, false);
    broken.load();
    broken.startAction();
    EXPECT_FALSE(broken.isActive());
    EXPECT_EQ(kit.dungeon().getTurnController()->getActorCount(), 19);
    EXPECT_EQ(probes.calls(), Lines{});
}

TEST_F(ActorArrival, ReplacingRemovesTheOccupantButNeverThePlayer) {
    const auto occupant = kit.addActor({5, 1});
    // The last argument asks for replacement. The occupant is gone after the load, before the
    // action has started.
    CArrivalActorAction onOccupant(u"Actor/Enemy/MOSS/MOSS01/", {5, 1}, true, 0, true);
    onOccupant.load();
    EXPECT_TRUE(occupant->isRemoved());
    EXPECT_EQ(actorAt({5, 1}), onOccupant.getEnemy());

    CArrivalActorAction onPlayer(u"Actor/Enemy/MOSS/MOSS01/", {1, 1}, true, 0, true);
    onPlayer.load();
    EXPECT_EQ(player->getCell(), kit.map().getCell({1, 1}));
    ASSERT_TRUE(onPlayer.getEnemy());
    EXPECT_EQ(onPlayer.getPoint(), (CPoint{2, 1})) << "placed beside the player";
}

// --- level change ---

// The system sounds count their plays.
class EnemyLevelUp : public ActorArrival {
protected:
    void SetUp() override {
        ActorArrival::SetUp();
        auto common = std::make_unique<CCommonDataManager>();
        ASSERT_TRUE(common->load(std::make_shared<Tavrin::Test::MemoryArchive>(std::vector<uint8_t>{1}),
                                 nullptr, sounds));
        // The level change plays the sound at index 11, so the list has to reach that far before a
        // test reads its counter.
        ASSERT_GT(sounds->sources.size(), 11u);
        game->setCommonData(std::move(common));
        old = std::make_shared<Actor::CEnemy>();
        ASSERT_TRUE(old->setup(u"Actor/Enemy/MOSS/MOSS01/"));
        // Direction, flag, number and fraction get values that can be told from a new enemy's, so
        // that a test can see them carried over to the next form.
        old->getActorStatus().setDirection(6);
        old->getActorStatus().setBoolValueAt(3, true);
        old->getActorStatus().setIntValueAt(0, 41);
        old->getActorStatus().setFloatValueAt(0, 2.5f);
        herb = kit.makeItem(7);
        stone = kit.makeItem(8);
        old->addItem(herb);
        old->addItem(stone);
        // The old enemy is added between two others: player 0, this actor 1, the old enemy 2, the
        // next one 3. A new form merely appended would end up at another index than 2.
        kit.addActor({6, 1});
        kit.dungeon().addTurnActor(old, false);
        kit.addActor({7, 1});
        kit.dungeon().forcePutCellObject(old.get(), {4, 1});
        // Drops what the set-up noted, so that the tests compare the calls of the level change
        // alone.
        probes.notes.clear();
    }
    // Undoes the set-up in reverse: the common data was added after the base fixture's part and
    // goes before it.
    void TearDown() override {
        game->setCommonData(nullptr);
        ActorArrival::TearDown();
    }
    int changeSounds() const { return sounds->sources[11]->playedNew; }

    // Keeping its own pointers lets the fixture read the play counts, and examine the old enemy
    // after the floor has removed it.
    std::shared_ptr<CCountingDevice> sounds = std::make_shared<CCountingDevice>();
    std::shared_ptr<Actor::CEnemy> old;
    std::shared_ptr<CFakeItem> herb;
    std::shared_ptr<CFakeItem> stone;
};

TEST_F(EnemyLevelUp, TheFamilysNextLevelTakesTheOldOnesPlace) {
    EXPECT_EQ(CEnemyLevelUPAction::familyDirectory(u"Actor/Enemy/MOSS/MOSS01/", 2),
              u"Actor/Enemy/MOSS/MOSS02/");
    // Read before the change, because the new form has to take over the identity of the old one.
    const uint32_t id = old->getUniqueID();
    CEnemyLevelUPAction change(old.get(), 2, false);
    change.load();
    change.startAction();
    const auto form = change.getNewForm();
    ASSERT_TRUE(form);
    EXPECT_TRUE(old->isRemoved());
    EXPECT_EQ(kit.dungeon().getTurnController()->getActor(2), form) << "the old one's index";
    EXPECT_EQ(form->getCell(), kit.map().getCell({4, 1}));
    EXPECT_EQ(form->getUniqueID(), id);
    EXPECT_EQ(form->getDirection(), 6);
    EXPECT_TRUE(form->getActorStatus().getBoolValueAt(3));
    EXPECT_EQ(form->getActorStatus().getIntValueAt(0), 41);
    EXPECT_EQ(form->getActorStatus().getFloatValueAt(0), 2.5f);
    // The items are moved, not copied: the same two objects appear in the same order in the new
    // form, and the old list is empty.
    ASSERT_EQ(form->getItemList().size(), 2u);
    EXPECT_EQ(form->getItemList()[0], herb);
    EXPECT_EQ(form->getItemList()[1], stone);
    EXPECT_TRUE(old->getItemList().empty());
    // The action was made with false as its last argument, so the new form sits out its turn.
    EXPECT_TRUE(form->isSkip());
    // The first line still names the old form, the second already the new one.
    EXPECT_EQ(lines(), (std::vector<std::u16string>{u"<0:COLOR>MOSS1</COLOR>はレベルが上がって",
                                                    u"<0:COLOR>MOSS2</COLOR>になった！"}));
    EXPECT_FALSE(form->isVisible());
    change.updateAction();
    EXPECT_FALSE(form->isVisible());
    change.updateAction();
    EXPECT_TRUE(form->isVisible()) << "shown at the second update";
    EXPECT_EQ(probes.calls(), (Lines{"effect init,@", "onArrival MOSS2", "effect start"}));
    EXPECT_EQ(changeSounds(), 1);
}

TEST_F(EnemyLevelUp, AFormThatCannotTakeTheCellLeavesTheOldEnemyAndNoLine) {
    // The landform is added when the old enemy already stands on the cell, so it refuses just the
    // new form. The change then has to be taken back completely: index, cell and items are the old
    // ones, and a count of 4 shows that the new form did not stay in the turn order.
    const auto trap = kit.addLandform({4, 1}, true, false);
    trap->getStatus().actorStayable = 0;
    CEnemyLevelUPAction change(old.get(), 2, true);
    change.load();
    change.startAction();
    EXPECT_FALSE(change.isActive());
    EXPECT_FALSE(old->isRemoved());
    EXPECT_EQ(kit.dungeon().getTurnController()->getActor(2), old);
    EXPECT_EQ(old->getCell(), kit.map().getCell({4, 1}));
    EXPECT_EQ(old->getItemList().size(), 2u);
    EXPECT_EQ(kit.dungeon().getTurnController()->getActorCount(), 4);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(changeSounds(), 1) << "the change sounds before the cell is tried";
}

// The level is the one asked for. The old enemy has level 1, so 1 is no change, and 3 has no
// scripts in this family.
struct RefusedCase {
    const char* name;
    int32_t level;
};

class EnemyLevelUpRefused : public EnemyLevelUp, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(EnemyLevelUpRefused, DoesNothing) {
    CEnemyLevelUPAction change(old.get(), GetParam().level, true);
    // All phases are run although the action is invalid, so start and end must do nothing either.
    // Unlike a change that fails at the cell, a refused one does not even play the sound.
    runDirectly(change);
    EXPECT_FALSE(change.isValid());
    EXPECT_FALSE(old->isRemoved());
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(probes.calls(), Lines{});
    EXPECT_EQ(changeSounds(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyLevelUpRefused,
                         ::testing::Values(RefusedCase{"Level100", 100}, RefusedCase{"Negative", -1},
                                           RefusedCase{"NoDataForLevel3", 3}, RefusedCase{"SameLevel", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyLevelUp, AnEnemyOfGradesChangesItsGrade) {
    // Once an enemy has a grade, the requested level is taken as its new grade. That is why 3
    // works here, although the family has no scripts for a third level.
    old->gradeUp(1);
    CEnemyLevelUPAction up(old.get(), 3, true);
    runDirectly(up);
    EXPECT_EQ(old->getActorStatus().getGrade(), 3);
    EXPECT_FALSE(old->isSkip());
    // Taken after the first change, since the message has to show the name that goes with the new
    // grade.
    const std::u16string upName = old->getName(false, false);
    CEnemyLevelUPAction same(old.get(), 3, false);
    runDirectly(same);
    EXPECT_TRUE(old->isSkip());
    CEnemyLevelUPAction zero(old.get(), 0, false);
    runDirectly(zero);
    EXPECT_EQ(old->getActorStatus().getGrade(), 3) << "a grade below 1 is refused";
    const auto& texts = lines();
    // Two lines come from the rise to grade 3, one from the repeated grade and none from the
    // refused zero.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find(u"はレベルが上がって"), std::u16string::npos);
    EXPECT_EQ(texts[1], u"<0:COLOR>" + upName + u"</COLOR>になった！");
    EXPECT_EQ(texts[2], texts[1]) << "the same grade adds no first line";
}

// --- threads ---

// Loads race the game thread's frames: the game thread updates and draws the floor's objects
// under the per-frame lock while the loader makes and places enemies in its sections.
TEST_F(ActorArrival, ArrivalsLoadWhileFramesUpdateAndDraw) {
    Action::CActionManager actions(&kit.dungeon());
    // Six arrivals, in columns 3 to 8, which with the player make the 7 actors counted at the end.
    for (int x = 3; x < 9; ++x) {
        actions.pushAction(
            std::make_shared<CArrivalActorAction>(u"Actor/Enemy/MOSS/MOSS01/", CPoint{x, 2}, true, 0, false));
    }
    for (int frame = 0; frame < 20000 && actions.isBusy(); ++frame) {
        {
            // The braces end the lock before the pause below. Sleeping with the lock held would
            // keep the loader from placing its enemies.
            CFrameGuard lock(game->getFrameLock());
            actions.update();
            actions.draw();
            const auto& turns = kit.dungeon().getTurnController();
            for (int32_t i = 0; i < turns->getActorCount(); ++i) {
                if (const auto actor = turns->getActor(i)) {
                    actor->onUpdate();
                }
            }
        }
        // Pauses while loads are outstanding; once all are done, the remaining frames run without
        // delay.
        if (actions.getLoadingCount() != 0) {
            std::this_thread::sleep_for(1ms);
        }
    }
    EXPECT_FALSE(actions.isBusy());
    EXPECT_EQ(kit.dungeon().getTurnController()->getActorCount(), 7);
}

// The floor ends while a load waits for the per-frame lock: whoever ends the floor lets the
// lock go while it waits, so the load runs to its end (its enemy joins the ending floor) and
// nobody waits for the other for ever.
TEST_F(ActorArrival, EndingTheFloorDuringALoadLetsTheLoadRunToItsEnd) {
    auto actions = std::make_unique<Action::CActionManager>(&kit.dungeon());
    {
        CFrameGuard lock(game->getFrameLock());
        actions->pushAction(
            std::make_shared<CArrivalActorAction>(u"Actor/Enemy/MOSS/MOSS01/", CPoint{4, 1}, true, 0, false));
        actions->update(); // wakes the loader, which waits for this lock
        // Gives the loader time to reach the lock, which this thread still holds when it destroys
        // the manager.
        std::this_thread::sleep_for(20ms);
        actions.reset();
    }
    // The player and the new enemy: the load finished although its manager was being destroyed,
    // and the floor is still there to be counted.
    EXPECT_EQ(kit.dungeon().getTurnController()->getActorCount(), 2);
}

} // namespace
} // namespace Fenmoor::Test
