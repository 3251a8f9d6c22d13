/*
 * These tests drive the dungeon's turn controller one update at a time and check which turn hooks
 * ran, in what order, and where the turn counter stands afterwards. Fake actors and landforms
 * write a line to one shared log whenever a hook runs, and frame() turns a step's lines and the
 * counter into a string to compare. The holders stand on a one-row floor, and an action manager
 * shared with the controller shows how queued actions hold back a step. The last test leaves
 * stepping aside and sets the counter directly to check when a delayed turn event fires.
 */
#include "game/dungeon/TurnController.h"
#include "game/core/manager/ActionRequests.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/PathGrid.h"
#include "game/dungeon/TurnEvent.h"
#include "tests/game/turns/TestActions.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Action::CActionManager;
using Dungeon::CTurn;
using Lines = std::vector<std::string>;

// What a holder does when its hook runs.
using Hook = std::function<void(CActionManager&, CTurn&)>;

// Waiting is the state that marks a turn as finished: a holder set to it is exited in the same
// step.
void endTurn(CActionManager&, CTurn& holder) {
    holder.setTurnState(CTurn::TurnState_Waiting);
}
// Leaves the turn state alone. Used as onAct, it makes the holder act again in the next frame
// without a second entry.
void keepTurn(CActionManager&, CTurn&) {}

// An actor whose turn hooks log "<name> enter|turn|exit" and do what the test says.
class CHolderActor : public CFakeActor {
public:
    CHolderActor(std::string name, int32_t type, uint32_t id, Lines& log)
        : CFakeActor(type, id), m_name(std::move(name)), m_log(log) {}

    int32_t getMaxTurnCount() const override { return actions; }
    void onEnterTurn(CActionManager& manager) override { run("enter", onEnter, manager); }
    void onTurn(CActionManager& manager) override { run("turn", onAct, manager); }
    // The null hook becomes an empty std::function, so run() logs the line and calls nothing.
    void onExitTurn(CActionManager& manager) override { run("exit", nullptr, manager); }

    // With these defaults an actor enters, acts and exits within one step. A test changes a field
    // before the step it should affect; setting actions to 2 gives two full enter, turn, exit
    // rounds in a row.
    int32_t actions = 1;
    Hook onEnter = keepTurn;
    Hook onAct = endTurn;

private:
    void run(const char* what, const Hook& hook, CActionManager& manager) {
        // Logged before the hook runs, so anything the hook itself writes to the log comes after
        // this line.
        m_log.push_back(m_name + " " + what);
        if (hook) {
            hook(manager, *this);
        }
    }
    std::string m_name;
    Lines& m_log;
};

// A landform has no hooks to swap: its turn ends as soon as it acts, so it cannot hold up a cycle.
class CHolderLandform : public CFakeLandform {
public:
    CHolderLandform(std::string name, uint32_t id, Lines& log)
        : CFakeLandform(id), m_name(std::move(name)), m_log(log) {}

    void onEnterTurn(CActionManager&) override { m_log.push_back(m_name + " enter"); }
    void onTurn(CActionManager&) override {
        m_log.push_back(m_name + " turn");
        setTurnState(TurnState_Waiting);
    }
    void onExitTurn(CActionManager&) override { m_log.push_back(m_name + " exit"); }

private:
    std::string m_name;
    Lines& m_log;
};

class TurnController : public ::testing::Test {
protected:
    Dungeon::CTurnController& turns() { return *kit.dungeon().getTurnController(); }

    std::shared_ptr<CHolderActor> addActor(const std::string& name, int32_t x, bool skip = false) {
        // The name decides the type: exactly "P" makes the player, any other name an enemy. The x
        // given must lie from 1 to 7, the open cells of row 1.
        const int32_t type = name == "P" ? Actor::CActor::ActorType_Player : Actor::CActor::ActorType_Enemy;
        auto actor = std::make_shared<CHolderActor>(name, type, m_nextID++, log);
        EXPECT_TRUE(kit.dungeon().addTurnActor(actor, skip));
        EXPECT_TRUE(kit.dungeon().forcePutCellObject(actor.get(), {x, 1}));
        return actor;
    }
    std::shared_ptr<CHolderLandform> addLandform(const std::string& name, int32_t x) {
        auto landform = std::make_shared<CHolderLandform>(name, m_nextID++, log);
        landform->getStatus().actorStayable = 1;
        EXPECT_TRUE(turns().addLandform(landform, false));
        EXPECT_TRUE(kit.dungeon().forcePutCellObject(landform.get(), {x, 1}));
        return landform;
    }
    // One frame's step: the hooks it ran, and the turn counter after it ("@n").
    std::string frame() {
        // Clearing first limits the text to this step. It also drops what a logged action wrote
        // during actions.update() between two steps.
        log.clear();
        turns().update(actions);
        std::string text;
        for (const std::string& line : log) {
            // Each entry carries its own comma, so a step that ran no hook reads just "@1".
            text += line + ", ";
        }
        return text + "@" + std::to_string(turns().getTurnCount());
    }
    // Runs frames, letting the actions play out between them.
    Lines frames(int count) {
        // Tests that call frame() directly must call actions.update() themselves once something is
        // queued, or the following steps stay held.
        Lines seen;
        for (int i = 0; i < count; ++i) {
            seen.push_back(frame());
            actions.update();
        }
        return seen;
    }

    // The log outlives the holders that write to it.
    Lines log;
    CFloorKit kit{{"#########", "#.......#", "#########"}};
    CActionManager actions;

private:
    // Actors and landforms draw from the same counter, so no two holders in a test share an ID.
    uint32_t m_nextID = 1;
};

TEST_F(TurnController, ACycleGoesThroughTheActorsThenTheLandformsAndThePlayerIsEnteredOnlyAtTheFrameEnd) {
    addActor("P", 1);
    addActor("E1", 2);
    addActor("E2", 3);
    addLandform("L", 5);
    EXPECT_EQ(frames(3), (Lines{"P enter, @1",
                                "P turn, P exit, E1 enter, E1 turn, E1 exit, E2 enter, E2 turn, E2 exit, "
                                "L enter, L turn, L exit, P enter, @2",
                                "P turn, P exit, E1 enter, E1 turn, E1 exit, E2 enter, E2 turn, E2 exit, "
                                "L enter, L turn, L exit, P enter, @3"}));
    EXPECT_TRUE(turns().isNewCycle());
}

// Without landforms the wrap from the last actor to the player ends the frame, and the player is
// entered in the next.
TEST_F(TurnController, WithoutLandformsTheCounterAdvancesAtTheWrapToThePlayer) {
    addActor("P", 1);
    addActor("E1", 2);
    addActor("E2", 3);
    // Three frames complete only one cycle here, from 1 to 2, because the third does nothing but
    // enter P. With a landform the same three frames reach 3.
    EXPECT_EQ(frames(3), (Lines{"P enter, @1",
                                "P turn, P exit, E1 enter, E1 turn, E1 exit, E2 enter, E2 turn, E2 exit, @2",
                                "P enter, @2"}));
    EXPECT_FALSE(turns().isNewCycle()) << "cleared at the start of every step";
}

// How the first enemy is dressed, and the frame after the player's entry.
struct HolderCase {
    // Also becomes the end of the generated test's name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(CHolderActor&)> dress;
    // Handed to addActor() rather than set by dress, because the skip is given when the actor
    // joins the turn order.
    bool skip;
    const char* frame;
};

class TurnControllerHolders : public TurnController, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(TurnControllerHolders, RunWithinOneStep) {
    addActor("P", 1);
    auto first = addActor("E1", 2, GetParam().skip);
    addActor("E2", 3);
    GetParam().dress(*first);
    EXPECT_EQ(frame(), "P enter, @1");
    EXPECT_EQ(frame(), GetParam().frame);
    // A skip lasts for one pass: the case that starts with it set finds it cleared after E1 has
    // been passed over.
    EXPECT_FALSE(first->isSkip());
}

// The first and last cases expect the same text, since neither a skipped nor a dead E1 runs a hook
// and E2 is still reached in that step.
INSTANTIATE_TEST_SUITE_P(
    Cases, TurnControllerHolders,
    ::testing::Values(
        HolderCase{"SkippedHolderPassesWithoutHooks", [](CHolderActor&) {}, true,
                   "P turn, P exit, E2 enter, E2 turn, E2 exit, @2"},
        HolderCase{"TurnEndedOnEntryExitsWithoutItsTurn", [](CHolderActor& e) { e.onEnter = endTurn; }, false,
                   "P turn, P exit, E1 enter, E1 exit, E2 enter, E2 turn, E2 exit, @2"},
        HolderCase{
            "TwoActionsEnterTwice", [](CHolderActor& e) { e.actions = 2; }, false,
            "P turn, P exit, E1 enter, E1 turn, E1 exit, E1 enter, E1 turn, E1 exit, E2 enter, E2 turn, "
            "E2 exit, @2"},
        HolderCase{"DeadActorLeavesAndTheNextEnters", [](CHolderActor& e) { e.alive = false; }, false,
                   "P turn, P exit, E2 enter, E2 turn, E2 exit, @2"}),
    [](const ::testing::TestParamInfo<HolderCase>& info) { return std::string(info.param.name); });

TEST_F(TurnController, AnActorEndingItsTurnOnATrapSetsItOffAndTheTrapsOwnEntryIsSkipped) {
    addActor("P", 1);
    addActor("E1", 4);
    // The landform shares cell 4 with E1. The expected frame then has L enter and L exit but no L
    // turn, unlike the first test, where nobody stands on the landform.
    auto trap = addLandform("L", 4);
    frame();
    EXPECT_EQ(frame(), "P turn, P exit, E1 enter, E1 turn, E1 exit, L enter, L exit, P enter, @2");
    EXPECT_EQ(trap->getStatus().recharging, 0);

    // A trap whose turn is skipped does not fire.
    trap->setSkip(true);
    EXPECT_EQ(frame(), "P turn, P exit, E1 enter, E1 turn, E1 exit, P enter, @3");
}

TEST_F(TurnController, QueuedActionsHoldTheStep) {
    addActor("P", 1);
    auto first = addActor("E1", 2);
    addActor("E2", 3);
    frame();
    // A non-blocking action queued by one enemy does not stop the next enemy in the same step.
    first->onAct = [this](CActionManager& manager, CTurn& holder) {
        // The action lasts for two calls of actions.update(): the step is still held after the
        // first, and P enters after the second.
        manager.pushAction(std::make_shared<CLoggedAction>("walk", &log, false, 2));
        holder.setTurnState(CTurn::TurnState_Waiting);
    };
    EXPECT_EQ(frame(), "P turn, P exit, E1 enter, E1 turn, E1 exit, E2 enter, E2 turn, E2 exit, @2");
    // While any action is queued or runs, nothing steps.
    EXPECT_EQ(frame(), "@2");
    actions.update();
    EXPECT_EQ(frame(), "@2");
    actions.update();
    EXPECT_EQ(frame(), "P enter, @2");

    // A blocking one ends the step at once.
    first->onAct = [this](CActionManager& manager, CTurn& holder) {
        manager.pushAction(std::make_shared<CLoggedAction>("strike", &log, true));
        holder.setTurnState(CTurn::TurnState_Waiting);
    };
    // The counter stays at 2 because E2 has yet to act. The turn order keeps its place, so the
    // next free step starts with E2 and only then reaches 3.
    EXPECT_EQ(frame(), "P turn, P exit, E1 enter, E1 turn, E1 exit, @2");
    actions.update();
    EXPECT_EQ(frame(), "E2 enter, E2 turn, E2 exit, @3");
}

TEST_F(TurnController, AHolderThatHasNotFinishedActsAgainNextFrameAndThePlayersEntryClearsTheMarkers) {
    auto player = addActor("P", 1);
    auto first = addActor("E1", 2);
    first->onAct = keepTurn;
    kit.map().getPathGrid().setMarker(3, 1);
    EXPECT_EQ(frame(), "P enter, @1");
    EXPECT_FALSE(kit.map().getPathGrid().isMarker(3, 1));
    EXPECT_EQ(frame(), "P turn, P exit, E1 enter, E1 turn, @1");
    EXPECT_EQ(frame(), "E1 turn, @1");
    first->onAct = endTurn;
    // E1 was already acting when this step began, so no entry came before the wrap, and P is
    // entered in the same frame even without landforms.
    EXPECT_EQ(frame(), "E1 turn, E1 exit, P enter, @2");
    EXPECT_EQ(player->getTurnState(), CTurn::TurnState_Acting);
}

TEST_F(TurnController, SuspendedOrEmptyTurnOrdersDoNothing) {
    EXPECT_EQ(frame(), "@1");
    addActor("P", 1);
    turns().setSuspend(true);
    EXPECT_EQ(frame(), "@1");
    turns().setSuspend(false);
    EXPECT_EQ(frame(), "P enter, @1");
}

// With the dungeon cleared no entry does anything; the enemy holding the turn was exited again
// and again inside one step, which never returned.
TEST_F(TurnController, ClearedFlagHangEndsTheStepWhenNoTurnCanBeEntered) {
    addActor("P", 1);
    addActor("E1", 2);
    // P must be entered before the flag is set. It can then still finish its turn, while the entry
    // of E1 is what fails.
    frame();
    kit.dungeon().setCleared(true);
    EXPECT_EQ(frame(), "P turn, P exit, @1");
    EXPECT_EQ(frame(), "@1");
    kit.dungeon().setCleared(false);
    // The step resumes at E1, whose entry was refused, and not at P, so nobody loses a turn to the
    // flag.
    EXPECT_EQ(frame(), "E1 enter, E1 turn, E1 exit, @2");
}

// Once the fallen player has left the turn order, enemies whose moves do not block would go
// round the cycle for ever inside one frame.
TEST_F(TurnController, TurnsWithoutThePlayerRunOneCycleAFrame) {
    addActor("E1", 2);
    addActor("E2", 3);
    EXPECT_EQ(frame(), "E1 enter, E1 turn, E1 exit, E2 enter, E2 turn, E2 exit, @2");
    EXPECT_EQ(frame(), "E1 enter, E1 turn, E1 exit, E2 enter, E2 turn, E2 exit, @3");
}

class CRecordingRequests final : public IActionRequests {
public:
    void pushScripting(const std::u16string& script, Actor::CActor* owner, Dungeon::CCellObject*) override {
        // Keeps a bare pointer to the owner, so the test must hold the actor for as long as it
        // compares against it.
        pushed.push_back({script, owner});
    }
    std::vector<std::pair<std::u16string, Actor::CActor*>> pushed;
};

TEST_F(TurnController, ATurnEventOfDelayThreeMadeAtTurnTenFiresAtThirteen) {
    auto actor = addActor("E1", 2);
    auto requests = std::make_unique<CRecordingRequests>();
    // Taken before the move, which leaves requests null. The recorder now belongs to the game
    // manager, so read it only before the requests are replaced at the end.
    CRecordingRequests& recorded = *requests;
    CGameManager::getInstance()->setActionRequests(std::move(requests));
    // The event works out its due turn when it is built, 10 + 3 = 13, so the counter has to be set
    // first.
    turns().setTurnCount(10);
    Dungeon::CTurnEvent event(actor->getUniqueID(), 3, u"Script/Later.lua", 0);
    EXPECT_EQ(event.getDueTurn(), 13);
    turns().setTurnCount(12);
    event.execute();
    EXPECT_TRUE(recorded.pushed.empty());
    turns().setTurnCount(13);
    // The same call did nothing at turn 12. At 13 it pushes the script once, with the actor found
    // from its unique ID, and the due turn becomes kNoTurn.
    event.execute();
    ASSERT_EQ(recorded.pushed.size(), 1u);
    EXPECT_EQ(recorded.pushed[0].first, u"Script/Later.lua");
    EXPECT_EQ(recorded.pushed[0].second, actor.get());
    EXPECT_EQ(event.getDueTurn(), Dungeon::CTurnEvent::kNoTurn);
    CGameManager::getInstance()->setActionRequests(nullptr);
}

} // namespace
} // namespace Fenmoor::Test
