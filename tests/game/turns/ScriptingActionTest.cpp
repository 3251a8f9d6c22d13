/*
 * Runs scripted dungeon actions on a small floor and checks the notes their Lua callbacks leave
 * behind. The fixture registers one noting script and provides a player and an enemy. The tests
 * then take an action through a real action manager, call its steps by hand, or go through the
 * action requests. Callback order is read from the probe tables, item bookkeeping from the fake
 * game data, and queued actions from the kit's recorded list. Whatever a test puts into the game
 * manager singleton has to be taken out again, because that object outlives the test.
 */
#include "game/dungeon/ScriptingAction.h"
#include "game/actor/Enemy.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/DamageAction.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/DungeonActionRequests.h"
#include "game/dungeon/ItemAction.h"
#include "game/dungeon/ItemHolderAction.h"
#include "game/dungeon/TakeItemAction.h"
#include "tests/game/core/script/ScriptTestSupport.h"
#include "tests/game/turns/ProbeTables.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Action::CScriptingAction;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

// An action script that notes each call; "updateAction" goes on while the counter is below
// `updates` (nil for "none": no result at all).
std::string actionScript(const std::string& updates = "4") {
    // `updates` is pasted into the Lua text as it stands. With "4" the counter reaches 1, 2 and 3
    // and the function answers true, then 4 < 4 is false and the action ends in its fourth update.
    // The counter is local to the chunk, so each fresh load of the script starts from zero.
    return "Game.Action = {}\n"
           "local n = 0\n"
           "function Game.Action.initialize(...) Game.note('init', ...) end\n"
           "function Game.Action.startAction(...) Game.note('start', ...) end\n"
           "function Game.Action.drawAction() Game.note('draw') end\n"
           "function Game.Action.endAction() Game.note('end') end\n"
           "function Game.Action.updateAction(dt)\n"
           "  n = n + 1 Game.note('update', n)\n" +
           (updates == "none" ? std::string("end\n") : "  return n < " + updates + "\nend\n");
}

class ScriptingAction : public ::testing::Test {
protected:
    // The raw bookkeeping pointer is taken before the move, since the unique_ptr is null
    // afterwards. The probe names must be set before an action loads, because the notes show
    // objects by these names.
    void SetUp() override {
        auto data = std::make_unique<CBookkeepingGameData>();
        bookkeeping = data.get();
        game->setGameData(std::move(data));
        game->setFrameStep(1.0f / 60.0f);
        player = &kit.placePlayer({1, 1});
        enemy = kit.addActor({3, 1});
        probes.name(player, "player");
        probes.name(enemy.get(), "enemy");
        kit.scripts().add(u"S/Act.lua", actionScript());
    }
    // Runs before the fixture's members are destroyed, so the kit still exists here. Once the game
    // data is replaced, the bookkeeping pointer must not be used.
    void TearDown() override {
        game->setFrameStep(0.0f);
        game->setGameData(nullptr);
    }

    // Runs an action through a real action manager until the queue is empty; the game-thread
    // steps it took (the loader needs wake-ups).
    int runThrough(std::shared_ptr<Action::CAction> action) {
        // This manager is separate from the kit's recording one: it really loads and runs the
        // action. It is local, so its queue is gone when the function returns.
        Action::CActionManager actions(&kit.dungeon());
        actions.pushAction(std::move(action));
        return pump(actions);
    }
    // The limit turns an action that never ends into a failed expectation instead of a hanging
    // test: a caller that gets 20000 back knows that the limit was reached. The sleep gives the
    // loader thread time while a load is running.
    static int pump(Action::CActionManager& actions) {
        int steps = 0;
        while (actions.isBusy() && steps < 20000) {
            actions.update();
            if (actions.getLoadingCount() != 0) {
                std::this_thread::sleep_for(1ms);
            }
            ++steps;
        }
        return steps;
    }
    // Loads and starts the action, updates it while it is active (at most 10 times), ends it.
    static void runDirectly(Action::CAction& action) {
        // Everything happens on the calling thread, with no manager and no loader, so the results
        // can be read as soon as this returns. The order is the one the manager keeps: load,
        // start, updates, end.
        action.load();
        action.startAction();
        for (int i = 0; i < 10 && action.isActive(); ++i) {
            action.updateAction();
        }
        action.endAction();
    }

    CGameManager* game = CGameManager::getInstance();
    // Declared before the kit and therefore destroyed after it, so the probe tables are still in
    // place while the kit is torn down.
    ScopedProbeTables probes;
    CFloorKit kit{{"######", "#....#", "#....#", "######"}};
    // Borrowed: the game manager owns the object from SetUp until TearDown.
    CBookkeepingGameData* bookkeeping = nullptr;
    CFakeActor* player = nullptr;
    std::shared_ptr<CFakeActor> enemy;
    ScriptErrorRecorder errors;
};

// Steps the manager by hand instead of using the pump, to learn which notes were written within
// one and the same update.
TEST_F(ScriptingAction, RunsItsScriptInItsOwnStateUntilUpdateAnswersFalse) {
    const auto item = kit.addFloorItem({2, 1});
    probes.name(item.get(), "item");
    std::vector<Lines> perStep;
    Action::CActionManager actions(&kit.dungeon());
    actions.pushAction(std::make_shared<CScriptingAction>(u"S/Act.lua", enemy.get(), item.get()));
    for (int i = 0; i < 20000 && actions.isBusy(); ++i) {
        // While the action loads, the loader thread writes the notes: they are read only when
        // no load runs (the update wakes the loader, so it is called either way).
        const bool settled = actions.getLoadingCount() == 0;
        // The count taken here marks where this step's notes begin. The 0 for an unsettled step is
        // a mere placeholder, as the condition below ignores such steps.
        const size_t before = settled ? probes.notes.size() : 0;
        actions.update();
        const bool loading = actions.getLoadingCount() != 0;
        // Both sides of the update must be free of loads: a load that was running before it or was
        // begun by it could still be adding notes. Steps without new notes are left out, so the
        // last entry is the last step that called the script.
        if (settled && !loading && probes.notes.size() > before) {
            perStep.emplace_back(probes.notes.begin() + static_cast<std::ptrdiff_t>(before),
                                 probes.notes.end());
        }
        std::this_thread::sleep_for(loading ? 1ms : 0ms);
    }
    // The first eleven notes are the tables being registered, in this order, before the script's
    // own callbacks run.
    const Lines tables(probes.notes.begin(), probes.notes.begin() + 11);
    EXPECT_EQ(tables, (Lines{"+Graphics", "+PellowLib", "+Actor", "+Dungeon", "+Audio", "+Game", "+Item",
                             "+Sign", "+Map", "+DamageCalculate", "+Landform"}));
    EXPECT_EQ(probes.calls(),
              (Lines{"init,enemy,item", "start", "update,1", "update,2", "update,3", "update,4", "end"}));
    // An assertion rather than an expectation, because back() on an empty vector is undefined.
    ASSERT_FALSE(perStep.empty());
    EXPECT_EQ(perStep.back(), (Lines{"update,4", "end"})) << "ended in the fourth update's step";
    EXPECT_TRUE(errors.errors().empty());
}

// One way for a load to fail: the script to run, and the name of the table that the probes are
// told to refuse.
struct FailedLoadCase {
    const char* name;
    const char16_t* script;
    const char* refusedTable;
};

class ScriptingActionFailedLoad : public ScriptingAction,
                                  public ::testing::WithParamInterface<FailedLoadCase> {};

// A scripted action that notes its start, its updates and its end: the subclasses' bookkeeping
// hooks, which run whether or not the script is there.
class CTracedScriptingAction final : public CScriptingAction {
public:
    // The trace is held by reference and has to outlive the action. In the test below the manager
    // and its action are gone before the trace is.
    CTracedScriptingAction(std::u16string script, Actor::CActor* owner, Lines& trace)
        : CScriptingAction(std::move(script), owner), m_trace(trace) {}
    // Noted before the base class runs, so the trace shows the order in which the hooks are
    // entered, even if the base call ends the action.
    void updateAction() override {
        m_trace.emplace_back("update");
        CScriptingAction::updateAction();
    }

protected:
    void onStart() override {
        m_trace.emplace_back("start");
        CScriptingAction::onStart();
    }
    void onEnd() override {
        m_trace.emplace_back("end");
        CScriptingAction::onEnd();
    }

private:
    Lines& m_trace;
};

// An action whose script failed starts like any other and ends at its first update: a blocking
// action that never ended would freeze the turns.
TEST_P(ScriptingActionFailedLoad, AnActionWhoseScriptFailedStartsAndEndsAtItsFirstUpdate) {
    // All three cases register this script, though just one names it. The refusal has to be set
    // before the action is pushed, since it takes effect during the load.
    kit.scripts().add(u"S/Broken.lua", "error('broken')\n");
    probes.refused = GetParam().refusedTable;
    Lines trace;
    const int steps =
        runThrough(std::make_shared<CTracedScriptingAction>(GetParam().script, enemy.get(), trace));
    EXPECT_LT(steps, 20000);
    // The trace shows the C++ side going through its whole life once, while the empty call list
    // shows that no Lua callback ran, not even initialize. In the refused table case the script
    // itself is present and sound, so the refusal alone stops it.
    EXPECT_EQ(trace, (Lines{"start", "update", "end"}));
    EXPECT_EQ(probes.calls(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptingActionFailedLoad,
                         ::testing::Values(FailedLoadCase{"MissingScript", u"S/Missing.lua", ""},
                                           FailedLoadCase{"RefusedTable", u"S/Act.lua", "Landform"},
                                           FailedLoadCase{"ChunkFails", u"S/Broken.lua", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptingAction, AnUpdateWithoutResultOrWithoutFunctionEndsTheAction) {
    // This updateAction notes its call but returns nothing. The missing result counts as an end,
    // so a single update is followed by the end note.
    kit.scripts().add(u"S/Silent.lua", actionScript("none"));
    // With neither initialize, updateAction nor endAction defined, the start is the sole trace
    // this script can leave. That is why the expected list closes with a lone "start".
    kit.scripts().add(u"S/NoUpdate.lua",
                      "Game.Action = {} function Game.Action.startAction() Game.note('start') end\n");
    runThrough(std::make_shared<CScriptingAction>(u"S/Silent.lua", enemy.get()));
    runThrough(std::make_shared<CScriptingAction>(u"S/NoUpdate.lua", enemy.get()));
    EXPECT_EQ(probes.calls(), (Lines{"init,enemy", "start", "update,1", "end", "start"}));
    EXPECT_TRUE(errors.errors().empty()) << "the script's callbacks are optional";
}

TEST_F(ScriptingAction, AnActionOfAnActorThatDiedWhilePendingIsDroppedUnstarted) {
    const auto target = kit.addActor({4, 1});
    const auto item = kit.makeItem();
    Action::CActionManager actions(&kit.dungeon());
    // The two actions cover both ways of becoming obsolete. The first belongs to the enemy; the
    // second belongs to an item, so there the target actor decides. Both die after the push and
    // before the first update, and removeObsolete has to come before the pump for the actions to
    // be dropped unstarted.
    actions.pushAction(std::make_shared<CScriptingAction>(u"S/Act.lua", enemy.get()));
    actions.pushAction(std::make_shared<CScriptingAction>(u"S/Act.lua", item.get(), target.get()));
    enemy->alive = false;
    target->alive = false;
    actions.removeObsolete();
    pump(actions);
    EXPECT_EQ(probes.calls(), Lines{});

    // Once an owner actor is set, it alone decides: its action against a dead target runs.
    const CScriptingAction owned(u"S/Act.lua", player, target.get());
    EXPECT_FALSE(owned.isObsolete());
    // The counterpart: here the owner is the dead enemy, and that is enough without a target.
    const CScriptingAction gone(u"S/Act.lua", enemy.get(), nullptr);
    EXPECT_TRUE(gone.isObsolete());
}

TEST_F(ScriptingAction, APutActionRunsTheGivenScriptOrTheItemsPutScript) {
    const auto item = kit.makeItem();
    probes.name(item.get(), "item");
    // The item's own put script must be set before the actions are built and asked for theirs. The
    // two actions differ in their last argument alone: one ends up with the item's script, the
    // other keeps the one it was handed.
    item->setItemPutScriptFileName(u"S/Put.lua");
    kit.scripts().add(u"S/Put.lua", actionScript("1"));
    Action::CPutItemAction own(enemy.get(), item.get(), 3, 4, u"");
    Action::CPutItemAction given(enemy.get(), item.get(), 3, 4, u"S/Act.lua");
    EXPECT_EQ(own.getScript(), u"S/Put.lua");
    EXPECT_EQ(given.getScript(), u"S/Act.lua");
    // Loading by itself calls initialize and nothing more, so the list holds one line. It shows
    // the argument order: actor, item, then the two numbers 3 and 4.
    own.load();
    EXPECT_EQ(probes.calls(), (Lines{"init,enemy,item,3,4"}));
}

// The script has a default, so a case that lists just three values uses the working script. The
// lines are compared in order.
struct BookkeepingCase {
    const char* name;
    bool unidentified;
    Lines lines;
    const char16_t* script = u"S/Act.lua";
};

class ScriptingActionItemUse : public ScriptingAction,
                               public ::testing::WithParamInterface<BookkeepingCase> {};

TEST_P(ScriptingActionItemUse, AnItemActionMarksTheItemUsedAndCollectsItOnlyWhenIdentified) {
    const auto item = kit.makeItem(7);
    item->setItemActionScriptFileName(GetParam().script);
    // Hidden first, so that the visibility checked below can come only from the action.
    item->setVisible(false);
    item->getItemStatus().setUnidentified(GetParam().unidentified);
    Action::CItemAction action(player, item.get());
    runDirectly(action);
    EXPECT_TRUE(item->isVisible());
    // For an identified item the collecting is written before the use: "collect 7", then "used 7".
    // An unidentified one is marked as used but not collected.
    EXPECT_EQ(bookkeeping->lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptingActionItemUse,
    ::testing::Values(BookkeepingCase{"Identified", false, {"collect 7", "used 7"}},
                      BookkeepingCase{"Unidentified", true, {"used 7"}},
                      // An action whose script is missing still starts and
                      // ends: its item is marked and collected all the same.
                      BookkeepingCase{"ScriptMissing", false, {"collect 7", "used 7"}, u"S/Missing.lua"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptingAction, HolderActionsPassTheirItemsByRole) {
    const auto holder = kit.makeItem(20);
    const auto item = kit.makeItem(21);
    probes.name(holder.get(), "holder");
    probes.name(item.get(), "item");
    // The script comes from a different object in each action: popping runs the holder's pop
    // script, using runs the item's action script.
    holder->setItemPopScriptFileName(u"S/Act.lua");
    item->setItemActionScriptFileName(u"S/Act.lua");
    // Mind the argument order: the pop action takes the holder before the item, the use action the
    // item before the holder. Each script's initialize gets them in the same order as the
    // constructor.
    Action::CPopItemAction pop(enemy.get(), holder.get(), item.get(), true, false);
    Action::CUseItemAction use(enemy.get(), item.get(), holder.get());
    pop.load();
    use.load();
    EXPECT_EQ(probes.calls(), (Lines{"init,enemy,holder,item,true,false", "init,enemy,item,holder"}));
    EXPECT_EQ(pop.getLabel(), u"取り出す");
    EXPECT_EQ(pop.getCommandName(), u"doPopItem");
    EXPECT_EQ(use.getLabel(), u"使う");
    EXPECT_EQ(use.getCommandName(), u"doItem");
    probes.notes.clear();
    // The pop action was loaded but not started, so the bookkeeping lines below come from the use
    // action alone.
    use.startAction();
    EXPECT_EQ(bookkeeping->lines, (Lines{"used 21", "collect 20", "collect 21"}))
        << "used, then holder, then item";
}

// The push picks an item up from the floor first.
class ScriptingActionPushItem : public ScriptingAction {
protected:
    // The base SetUp has to run first, since it installs the game data and the probes' other
    // names. The item lies on the floor at (2, 2) because the push action must pick it up before
    // its start.
    void SetUp() override {
        ScriptingAction::SetUp();
        holder = kit.makeItem(30);
        holder->setItemPushScriptFileName(u"S/Act.lua");
        item = kit.addFloorItem({2, 2}, 31);
        probes.name(holder.get(), "holder");
        probes.name(item.get(), "item");
    }
    std::shared_ptr<CFakeItem> holder;
    std::shared_ptr<CFakeItem> item;
};

TEST_F(ScriptingActionPushItem, AFailedPickUpSkipsTheStartButUpdatesAndEndsWithoutPuttingTheItemDown) {
    // With this state set, the enemy's pick-up fails. The start callback is then skipped, yet the
    // load has already happened and the updates and the end still follow, so the action leaves the
    // queue in the normal way.
    enemy->getActorStatus().setStabilityState(0x40);
    runThrough(std::make_shared<Action::CPushItemAction>(enemy.get(), holder.get(), item.get(), false, true));
    EXPECT_EQ(probes.calls(), (Lines{"init,enemy,holder,item,false,true", "update,1", "update,2", "update,3",
                                     "update,4", "end"}));
    EXPECT_EQ(item->getCell(), kit.map().getCell({2, 2})) << "still on the floor";
    EXPECT_TRUE(bookkeeping->lines.empty());
}

TEST_F(ScriptingActionPushItem, AnItemTakenForTheDeedIsPutBackDownIfStillCarriedAtTheEnd) {
    kit.scripts().add(u"E/setup.lua", "\n");
    // A real enemy is used here because the putting down goes through its Lua command. This
    // doPutItem only notes the call and moves nothing, which is why the item can still be found on
    // the enemy afterwards.
    kit.scripts().add(
        u"E/actor.lua",
        "Actor.Command = {} function Actor.Command.doPutItem(i) Actor.note('doPutItem', i) end\n");
    auto taker = std::make_shared<Actor::CEnemy>();
    ASSERT_TRUE(taker->setup(u"E/"));
    kit.dungeon().addTurnActor(taker, false);
    kit.dungeon().forcePutCellObject(taker.get(), {2, 2});
    probes.name(taker.get(), "taker");
    // Drops the notes from the enemy's set-up, so that the calls below belong to the push action
    // alone.
    probes.notes.clear();
    runThrough(std::make_shared<Action::CPushItemAction>(taker.get(), holder.get(), item.get(), false, true));
    EXPECT_TRUE(taker->findItem(item.get())) << "picked up";
    // The item is put down after the last update and before the script's endAction, so an
    // endAction callback runs when doPutItem has already been called.
    EXPECT_EQ(probes.calls(), (Lines{"init,taker,holder,item,false,true", "start", "update,1", "update,2",
                                     "update,3", "update,4", "doPutItem,item", "end"}));
    // The first "collect 31" is from the pick-up. The start then collects the item again and the
    // holder after it, which gives 31 and 30.
    EXPECT_EQ(bookkeeping->lines, (Lines{"collect 31", "collect 31", "collect 30"}))
        << "the pick-up's collecting, then the holder start's";
}

// --- the requests of the actors, items and damage, and the pick-up's branches ---

std::string describe(const Action::CAction& action) {
    // The first cast that fits decides, so the order matters wherever one type derives from
    // another. The plain scripting action is tested last, so that a more specific action gets its
    // own text.
    if (const auto* push = dynamic_cast<const Action::CPushItemAction*>(&action)) {
        return "push " + std::to_string(push->getHolder()->getItemID()) + " " +
               std::to_string(push->getItem()->getItemID()) + (push->getFlag1() ? " 1" : " 0") +
               (push->getFlag2() ? " 1" : " 0");
    }
    if (const auto* use = dynamic_cast<const Action::CUseItemAction*>(&action)) {
        return "use holder " + std::to_string(use->getHolder()->getItemID()) + " item " +
               std::to_string(use->getItem()->getItemID());
    }
    if (const auto* use = dynamic_cast<const Action::CItemAction*>(&action)) {
        return "item " + std::to_string(use->getItem()->getItemID());
    }
    if (const auto* toss = dynamic_cast<const Action::CThrowItemAction*>(&action)) {
        return "throw " + std::to_string(toss->getItem()->getItemID()) + (toss->getFlag() ? " 1 " : " 0 ") +
               std::to_string(toss->getValue());
    }
    if (const auto* damage = dynamic_cast<const Action::CDamageAction*>(&action)) {
        return "damage " + std::to_string(static_cast<int>(damage->getResult().amount));
    }
    if (const auto* script = dynamic_cast<const CScriptingAction*>(&action)) {
        // The first owner that is set names the action, in the order actor, item, landform. The
        // target type is added only if there is a target, as in "script S/A.lua actor target 1".
        std::string owner = script->getOwnerActor() != nullptr      ? "actor"
                            : script->getOwnerItem() != nullptr     ? "item"
                            : script->getOwnerLandform() != nullptr ? "landform"
                                                                    : "none";
        return "script " + toLogText(script->getScript()) + " " + owner +
               (script->getTarget() != nullptr ? " target " + std::to_string(script->getTargetType()) : "");
    }
    return "other";
}

Lines pushed(CFloorKit& kit) {
    Lines lines;
    // The kit's manager only records what is pushed, so the actions can be examined here without
    // having been loaded or started.
    for (const auto& action : kit.actions().pushed) {
        lines.push_back(describe(*action));
    }
    return lines;
}

TEST_F(ScriptingAction, TheRequestsQueueTheirActionsOnTheCurrentFloor) {
    Action::CDungeonActionRequests requests;
    const auto holder = kit.makeItem(40);
    const auto item = kit.makeItem(41);
    const auto landform = kit.makeLandform();
    CDamageResult result;
    result.amount = 12.0f;
    requests.pushScripting(u"S/A.lua", enemy.get(), player);
    // Without an owner actor, the landform passed in the target's place becomes the owner, so the
    // expected text names a landform and no target.
    requests.pushScripting(u"S/Talk.lua", nullptr, landform.get());
    requests.pushScriptingForItem(u"S/I.lua", item.get());
    requests.pushItem(enemy.get(), item.get());
    requests.pushPushItem(enemy.get(), holder.get(), item.get(), false, true);
    requests.pushUseItem(enemy.get(), holder.get(), item.get());
    requests.pushThrowItem(enemy.get(), item.get(), true, -1);
    requests.pushDamage(enemy.get(), result);
    EXPECT_EQ(pushed(kit),
              (Lines{"script S/A.lua actor target 1", "script S/Talk.lua landform", "script S/I.lua item",
                     "item 41", "push 40 41 0 1", "use holder 40 item 41", "throw 41 1 -1", "damage 12"}));

    // The shared pointer keeps the floor alive while the manager has none. It is set back before
    // the check, so a failure there cannot leave the manager without its floor.
    const std::shared_ptr<Dungeon::CDungeon> floor = game->getDungeon();
    game->setDungeon(nullptr);
    requests.pushDamage(enemy.get(), result);
    game->setDungeon(floor);
    // Eight requests were queued above; a ninth entry would mean that the damage was queued
    // without a floor.
    EXPECT_EQ(kit.actions().pushed.size(), 8u) << "between floors a request is dropped";
}

TEST_F(ScriptingAction, AnItemsScriptRunsAtOnceWithoutTheQueue) {
    const auto item = kit.makeItem(50);
    probes.name(item.get(), "item");
    Action::CDungeonActionRequests requests;
    requests.runItemScriptNow(player, item.get(), u"S/Act.lua");
    // Loaded and started on the spot, but neither updated nor ended: a script run in this way has
    // to do its work in initialize and startAction.
    EXPECT_EQ(probes.calls(), (Lines{"init,player,item", "start"}));
    EXPECT_TRUE(kit.actions().pushed.empty());
}

TEST_F(ScriptingAction, ADrivenActionIsLoadedAndStartedAtOnceAndLeftToTheCaller) {
    Action::CDungeonActionRequests requests;
    const std::shared_ptr<Action::CAction> action = requests.startDriven(u"S/Act.lua", enemy.get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(probes.calls(), (Lines{"init,enemy", "start"}));
    EXPECT_TRUE(kit.actions().pushed.empty()) << "never queued";
    // The caller takes over the manager's part and calls update and draw itself. One update leaves
    // the action running, as 1 < 4.
    action->updateAction();
    action->drawAction();
    EXPECT_EQ(probes.calls(), (Lines{"init,enemy", "start", "update,1", "draw"}));

    const std::shared_ptr<Dungeon::CDungeon> floor = game->getDungeon();
    game->setDungeon(nullptr);
    EXPECT_NE(requests.startDriven(u"S/Act.lua", enemy.get()), nullptr) << "between floors too";
    game->setDungeon(floor);
    EXPECT_TRUE(errors.errors().empty());
}

TEST_F(ScriptingAction, ThePickUpQueuesTheBurnoutTheUseAndThePushActions) {
    const auto sword = kit.makeItem(60);
    sword->setItemType(2);
    sword->getItemStatus().setSlotCount(1);
    // Three things lead to the burnout here: this ability in the slot, the item being equipped as
    // the weapon, and the scripted draw below.
    sword->getItemStatus().setSlotAbility(0, 19);
    const auto burning = kit.addFloorItem({1, 2}, 61);
    const auto used = kit.addFloorItem({2, 2}, 62);
    used->getItemStatus().setUseIfTaken(true);
    const auto pushedItem = kit.addFloorItem({3, 2}, 63);
    const auto holder = kit.makeItem(64);
    enemy->addItem(sword);
    ASSERT_EQ(enemy->setEquippedWeaponItem(sword.get()), 0);
    kit.scriptRandom({0}); // 1 of 1..100: the burnout
    // Started directly, without a load. The pick-up's follow-up action goes to the kit's recording
    // manager and is not run.
    Action::CTakeItemAction(enemy.get(), burning.get(), nullptr, false).startAction();
    // Takes the weapon away again, so that the next two pick-ups show their own branches and not
    // the burnout.
    enemy->setEquippedWeaponItem(nullptr);
    Action::CTakeItemAction(enemy.get(), used.get(), nullptr, false).startAction();
    // Passing a holder turns the pick-up into a push: holder 64 and item 63, with the flags 0 and
    // 1.
    Action::CTakeItemAction(enemy.get(), pushedItem.get(), holder.get(), false).startAction();
    EXPECT_EQ(pushed(kit), (Lines{"script Script/Lib/Game/Action/Action/BurnoutItemAction.lua actor",
                                  "item 62", "push 64 63 0 1"}));
}

} // namespace
} // namespace Fenmoor::Test
