/*
 * Checks CLandform against small scripts supplied by the test: its setup, turns, cell events,
 * script methods and drawing position. Setup runs setup.lua first and then loads landform.lua,
 * which goes on to serve the hooks, methods and validations. The scripts report through the probe
 * tables, so the order of calls is read from `probes.notes`. Landforms placed on the floor are
 * also handed to the turn controller, and the notes of their setup are cleared before the test
 * begins.
 */
#include "game/dungeon/Landform.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/TurnController.h"
#include "tests/game/core/script/ScriptTestSupport.h"
#include "tests/game/turns/ProbeTables.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Dungeon::CLandform;
using Lines = std::vector<std::string>;

// A landform script that notes its turn hooks and cell events and ends its turn at once; its
// method hands back its two arguments and its validation answers its first.
const std::string kLandformScript =
    "Landform.Event = {}\n"
    "Landform.Methods = {}\n"
    "Landform.Validation = {}\n"
    "local me\n"
    "function Landform.initialize(l) me = l Landform.note('initialize', l) end\n"
    "function Landform.onEnterTurn() Landform.note('enter') end\n"
    "function Landform.onTurn() Landform.note('turn') Landform.endTurn(me) end\n"
    "function Landform.onExitTurn() Landform.note('exit') end\n"
    "function Landform.Event.onActorIn(a) Landform.note('in', a) end\n"
    "function Landform.Event.onActorOut(a) Landform.note('out', a) end\n"
    "function Landform.Event.onItemIn(i) Landform.note('item in', i) end\n"
    "function Landform.Methods.call(name, a, b) return a, b end\n"
    "function Landform.Validation.call(name, verdict) return verdict end\n";

class LandformFloor : public ::testing::Test {
protected:
    void SetUp() override {
        kit.scripts().add(u"L/setup.lua", "function setLandform(l) Game.note('setLandform', l) end\n"
                                          "function setup() Game.note('setup') end\n");
        kit.scripts().add(u"L/landform.lua", kLandformScript);
        player = &kit.placePlayer({1, 1});
        probes.name(player, "player");
    }
    std::shared_ptr<CLandform> makeLandform() {
        auto landform = std::make_shared<CLandform>();
        // Named before setup, because the scripts note the landform while setup runs and it would
        // otherwise be written as "@".
        probes.name(landform.get(), "trap");
        EXPECT_TRUE(landform->setup(u"L/"));
        return landform;
    }
    std::shared_ptr<CLandform> placeLandform(Dungeon::CPoint at) {
        auto landform = makeLandform();
        landform->getStatus().actorStayable = 1;
        landform->getStatus().itemStayable = 1;
        kit.dungeon().getTurnController()->addLandform(landform, false);
        kit.dungeon().forcePutCellObject(landform.get(), at);
        // Drops the table additions and the initialize line, leaving only what the test itself
        // causes.
        probes.notes.clear();
        return landform;
    }

    // Stays first: the tables are then registered before the kit is built, and taken away only
    // after the kit is gone.
    ScopedProbeTables probes;
    CFloorKit kit{{"######", "#....#", "#....#", "######"}};
    CFakeActor* player = nullptr;
    ScriptErrorRecorder errors;
};

TEST_F(LandformFloor, SetupRunsTheAnimationPassThenKeepsTheLandformScript) {
    const auto landform = makeLandform();
    // Two script runs, each with its own set of tables: five for setup.lua, which then gets
    // setLandform and setup, and ten for landform.lua, which then gets initialize.
    EXPECT_EQ(probes.notes, (Lines{"+PellowLib", "+Map", "+Dungeon", "+Game", "+Landform", "setLandform,trap",
                                   "setup", "+Graphics", "+PellowLib", "+Map", "+Dungeon", "+Game", "+Item",
                                   "+Actor", "+Landform", "+DamageCalculate", "+Audio", "initialize,trap"}));
    EXPECT_TRUE(landform->isSetup());
    EXPECT_EQ(landform->getDataDirectory(), u"L/");
    EXPECT_EQ(landform->getLandformID(), -1);

    kit.scripts().add(u"N/setup.lua", "\n");
    CLandform broken;
    EXPECT_FALSE(broken.setup(u"N/")) << "no landform.lua";
    EXPECT_FALSE(broken.setup(u"M/")) << "no setup.lua";
    // Audio is added only for the second script, and last. Refusing it therefore lets setup.lua
    // pass and makes the landform script the one that fails.
    probes.refused = "Audio";
    EXPECT_FALSE(broken.setup(u"L/")) << "a table of the landform script refused";
    EXPECT_FALSE(broken.isSetup());
}

TEST_F(LandformFloor, ALandformWithTwoTurnsLeftIsCollectedAtItsSecondExitAndOneWithNoneEndsAtEntry) {
    const auto twice = placeLandform({3, 1});
    twice->getStatus().turnsLeft = 2;
    const auto& turns = kit.dungeon().getTurnController();
    // Ends as soon as the landform is collected; the 40 only bounds the loop if that never
    // happens.
    for (int i = 0; i < 40 && turns->getLandformCount() != 0; ++i) {
        turns->update(kit.actions());
    }
    EXPECT_EQ(turns->getLandformCount(), 0);
    EXPECT_EQ(probes.calls(), (Lines{"enter", "turn", "exit", "enter", "turn", "exit"}));
    // The test's own shared pointer keeps the landform alive after the controller has let go of
    // it. Its two rounds took the count from 2 to 0.
    EXPECT_EQ(twice->getStatus().turnsLeft, 0);

    CLandform done;
    done.getStatus().turnsLeft = 0;
    // With no turns left, entering goes straight to the waiting state, so the landform has no turn
    // to act in.
    done.setTurnState(Dungeon::CTurn::TurnState_Entered);
    probes.notes.clear();
    done.onEnterTurn(kit.actions());
    EXPECT_EQ(done.getTurnState(), Dungeon::CTurn::TurnState_Waiting);
    EXPECT_EQ(probes.calls(), Lines{});
}

TEST_F(LandformFloor, AnActorWalkingOnRaisesItsEventsButOneBlownOnRaisesNone) {
    const auto trap = placeLandform({3, 1});
    const auto walker = kit.addActor({2, 2});
    const auto blown = kit.addActor({4, 2});
    probes.name(walker.get(), "walker");
    EXPECT_TRUE(kit.dungeon().putCellObject(walker.get(), {3, 1}, false));
    // Stepping off raises the out event and also frees (3, 1) for the blown actor.
    EXPECT_TRUE(kit.dungeon().putCellObject(walker.get(), {2, 1}, false));
    // The flag has to be set before the actor lands. It was given no name, so an event raised by
    // mistake would show as "in,@".
    blown->setBlownOut(true);
    EXPECT_TRUE(kit.dungeon().putCellObject(blown.get(), {3, 1}, false));
    EXPECT_EQ(probes.calls(), (Lines{"in,walker", "out,walker"}));
}

TEST_F(LandformFloor, MethodsHandTheirResultsBackLastFirstAndAValidationWithoutResultIsFalse) {
    const auto landform = makeLandform();
    // The script returns a and then b, and the list holds them in reverse: of n results, the one
    // returned at place k, counted from 0, is at n - 1 - k. Callers must index accordingly.
    const CScriptResults results = landform->callMethod(u"swap", {CScriptValue("a"), CScriptValue("b")}, 2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].getString(), "b");
    EXPECT_EQ(results[1].getString(), "a");
    EXPECT_TRUE(landform->doValidation(u"check", {CScriptValue(true)}));
    // Without arguments the script's verdict is nil, which counts as false.
    EXPECT_FALSE(landform->doValidation(u"check", {}));
    // A landform that was never set up answers false and an empty list instead of failing.
    CLandform unscripted;
    EXPECT_FALSE(unscripted.doValidation(u"check", {CScriptValue(true)}));
    EXPECT_TRUE(unscripted.callMethod(u"swap", {}, 2).empty());
}

TEST_F(LandformFloor, TheDrawPositionFollowsTheCellAndTheOffset) {
    const auto landform = placeLandform({2, 1});
    landform->setDrawOffset({3.5f, -2.0f});
    landform->getStatus().drawPriority = 1234;
    // Offset and priority are set before the update that the checks below rely on.
    landform->onUpdate();
    const Dungeon::CDrawPosition cell = landform->getDrawPosition();
    // Rounding down comes after the offset is added, so the half pixel counts: a cell x of 80
    // would give 67.5 and then 67.
    EXPECT_EQ(landform->getLandformDrawPosition().x, std::floor(cell.x - 16.0f + 3.5f));
    EXPECT_EQ(landform->getLandformDrawPosition().y, std::floor(cell.y - 40.0f - 2.0f));
    EXPECT_EQ(landform->getDrawPriorityOffset(), 1234);
}

} // namespace
} // namespace Fenmoor::Test
