// What a script cannot read back through the table Actor: the remembered motion's flags, the
// draw-priority offset, the script-task flag, turn states and the parts' handles.

#include "game/actor/Player.h"
#include "game/core/script/ScriptError.h"
#include "tests/game/script/ConformanceHost.h"
#include "tests/game/script/ScriptRunner.h"
#include "tests/support/FloorKit/FloorDoubles.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

// Each run() builds a fresh Lua state, so globals do not carry over between runs. What a script
// did is therefore checked on the C++ actor afterwards.
class ActorCommand : public ::testing::Test {
protected:
    // Runs the source with the actor as the global `a`; false on a script error.
    bool run(Actor::CActor& actor, const std::string& source) {
        // Errors reported to the script error handler need not make lua_pcall fail, so their text
        // is collected here and run() also demands that it stays empty. The string is declared
        // before the recorder because the lambda holds a reference to it.
        std::string errors;
        CScopedScriptErrorHandler recorder([&errors](const ScriptError& error) { errors += error.message; });
        auto state = runner.makeState("", "empty");
        if (!state || !state->hasState()) {
            return false;
        }
        lua_State* L = state->getLuaState();
        // A light userdata is a bare pointer: Lua neither owns nor frees the actor, so the caller
        // keeps it alive during the run.
        lua_pushlightuserdata(L, &actor);
        lua_setglobal(L, "a");
        // Loading only compiles the chunk, and && keeps lua_pcall from running when that fails.
        // Either failure leaves its message on top of the stack, where the next line reads it.
        const bool ran = luaL_loadstring(L, source.c_str()) == 0 && lua_pcall(L, 0, 0, 0) == 0;
        EXPECT_TRUE(ran) << lua_tostring(L, -1);
        return ran && errors.empty();
    }

    // Must stay above runner, whose initializer reads scoped.host; members are initialized in
    // order of declaration.
    ScopedConformanceHost scoped;
    ScriptRunner runner{scoped.host};
};

TEST_F(ActorCommand, PlayMotionCountsAFlagOnlyWhenItIsExactlyTrue) {
    CFakeActor actor(Actor::CActor::ActorType_Enemy, 1);
    // In Lua the number 1 and the string 'yes' both count as true in a condition, yet here only
    // the literal true in the fourth argument sets its flag.
    ASSERT_TRUE(run(actor, "Actor.playMotion(a, 'Walk', 1, true, 'yes')"));
    const Actor::CActorMotionBlock& motion = actor.getMotionBlock();
    EXPECT_EQ(motion.name.str(), u"Walk");
    EXPECT_EQ(motion.skipIfPlaying, 0);
    EXPECT_EQ(motion.withDirection, 1);
    EXPECT_EQ(motion.loop, 0);

    actor.setMotionLock(true);
    // run() still succeeds, so a motion refused by the lock is not a script error.
    ASSERT_TRUE(run(actor, "Actor.playMotion(a, 'Sleep', true, true, true)"));
    EXPECT_EQ(actor.getMotionBlock().name.str(), u"Walk") << "a locked motion stays";
}

TEST_F(ActorCommand, SettersWithoutGettersReachTheActor) {
    CFakeActor actor(Actor::CActor::ActorType_Enemy, 1);
    // Unlike the flags of playMotion, this setter follows Lua's own rule that only nil and false
    // are false. So 0 switches the task on, and it takes the nil below to switch it off.
    ASSERT_TRUE(run(actor, "Actor.setDrawPriorityOffset(a, -40) Actor.setEnableScriptTask(a, 0)"));
    EXPECT_EQ(actor.getActorDrawPriorityOffset(), -40);
    EXPECT_TRUE(actor.isEnableScriptTask()) << "the number 0 is true";
    ASSERT_TRUE(run(actor, "Actor.setEnableScriptTask(a, nil)"));
    EXPECT_FALSE(actor.isEnableScriptTask());
}

TEST_F(ActorCommand, TheHandlesAreTheActorsOwnParts) {
    CFakeActor actor(Actor::CActor::ActorType_Enemy, 1);
    auto state = runner.makeState("", "empty");
    ASSERT_TRUE(state && state->hasState());
    lua_State* L = state->getLuaState();
    lua_pushlightuserdata(L, &actor);
    lua_setglobal(L, "a");
    ASSERT_EQ(luaL_dostring(L, "return Actor.getOriginParam(a), Actor.getBasicAnimation(a), "
                               "Actor.getConditionAnimation(a), Actor.getHandAnimation(a)"),
              0);
    // Results are pushed from left to right, so -4 is the first one. Addresses are compared, which
    // proves the script gets the actor's own parts and not copies.
    EXPECT_EQ(lua_touserdata(L, -4), &actor.getOriginParam());
    EXPECT_EQ(lua_touserdata(L, -3), actor.getAnimation().get());
    EXPECT_EQ(lua_touserdata(L, -2), actor.getConditionAnimation().get());
    EXPECT_EQ(lua_touserdata(L, -1), actor.getHandAnimation().get());
}

TEST_F(ActorCommand, EndingTheTurnOfAnActorWithoutAnInputLayerEndsItAtOnce) {
    Actor::CPlayer player;
    CFakeActor enemy(Actor::CActor::ActorType_Enemy, 2);
    // This shared_ptr constructor takes an empty owner, so the pointer refers to the player on the
    // stack and will never delete it.
    scoped.host->gameData->player = std::shared_ptr<Actor::CActor>(std::shared_ptr<void>(), &player);
    for (Actor::CActor* actor : {static_cast<Actor::CActor*>(&player), static_cast<Actor::CActor*>(&enemy)}) {
        actor->setTurnState(Dungeon::CTurn::TurnState_Acting);
        ASSERT_TRUE(run(*actor, "Actor.endPlayerTurn(a)"));
        EXPECT_EQ(actor->getTurnState(), Dungeon::CTurn::TurnState_Waiting);
    }
    // With a layer set, the same command only files a request: the log gains requestEndTurn and
    // the turn state stays Acting.
    RecordingPlayerLayer layer(scoped.host->log);
    player.setPlayerLayer(&layer);
    player.setTurnState(Dungeon::CTurn::TurnState_Acting);
    ASSERT_TRUE(run(player, "Actor.endPlayerTurn(a)"));
    EXPECT_EQ(player.getTurnState(), Dungeon::CTurn::TurnState_Acting)
        << "the layer ends it at its next step";
    EXPECT_EQ(scoped.host->log.back(), "requestEndTurn");
    // The host outlives the local player, so the pointer without an owner is dropped before the
    // player is destroyed.
    scoped.host->gameData->player.reset();
}

} // namespace
} // namespace Fenmoor::Test
