// The Audio and InputSystem tables across states: another state's sources, the hand-over of
// sounds still going when a state dies, and keys registered by a context.

#include "game/core/script/ScriptController.h"
#include "game/script/InputSystemCommand.h"
#include "tests/game/script/ConformanceHost.h"
#include "tests/game/script/ScriptRunner.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

// The states made by state() share one host, so its log and handedOver list show what happened to
// their sounds even after a state has ended.
class AudioStates : public ::testing::Test {
protected:
    void SetUp() override { m_scoped.host->entries->addFolder(conformanceFolder() / "data"); }

    std::unique_ptr<CScriptController> state(const std::string& source) {
        auto controller = m_runner.makeState(source, "state.lua");
        EXPECT_TRUE(controller && controller->hasState());
        return controller;
    }
    // Gives null when the global is missing or not a userdata. The pop leaves the stack as it was
    // found.
    static void* global(CScriptController& controller, const char* name) {
        lua_State* L = controller.getLuaState();
        lua_getglobal(L, name);
        void* value = lua_touserdata(L, -1);
        lua_pop(L, 1);
        return value;
    }
    static void setGlobal(CScriptController& controller, const char* name, void* value) {
        lua_pushlightuserdata(controller.getLuaState(), value);
        lua_setglobal(controller.getLuaState(), name);
    }

    // Must come before m_runner, which is built from its host. Destruction runs the other way, so
    // the runner goes first.
    ScopedConformanceHost m_scoped;
    ScriptRunner m_runner{m_scoped.host};
};

TEST_F(AudioStates, DeletingAnotherStatesSourceIsANoOp) {
    // The four backslashes become two in the Lua source and one in the path. The raw string in the
    // next test needs only two.
    auto first = state("se = Audio.createAudioSource('Sound\\\\Se.wav', 0)");
    auto second = state("");
    void* se = global(*first, "se");
    ASSERT_NE(se, nullptr);
    setGlobal(*second, "foreign", se);
    lua_State* L = second->getLuaState();
    // The order matters: play comes after the delete, so the status of 1 read below can only be
    // reached if the source survived. Neither call may raise an error in the second state.
    ASSERT_EQ(luaL_dostring(L, "Audio.deleteAudioSource(foreign) Audio.play(foreign)"), 0);
    // Still the first state's, and still alive: play reached it.
    ASSERT_EQ(luaL_dostring(first->getLuaState(), "assert(Audio.getStatus(se) == 1)"), 0)
        << lua_tostring(first->getLuaState(), -1);
}

TEST_F(AudioStates, DyingStateHandsOnlySoundsStillGoingToTheSoundEffectManager) {
    auto controller = state(R"(
        playing = Audio.createAudioSource('Sound\\Se.wav', 0)
        paused = Audio.createAudioSource('Sound\\Se.wav', 0)
        stopped = Audio.createAudioSource('Sound\\Se.wav', 0)
        Audio.play(playing)
        Audio.play(paused)
        Audio.pause(paused)
    )");
    // The addresses are read while the Lua state still exists; after terminate() they serve only
    // for comparison.
    void* playing = global(*controller, "playing");
    void* paused = global(*controller, "paused");
    controller->terminate();
    // This is an ASSERT because the next lines index the list. The order expected is that of
    // creation, playing before paused. `stopped` was never started, so it is the one source whose
    // destruction is logged, while the list keeps the other two alive.
    ASSERT_EQ(m_scoped.host->handedOver.size(), 2u);
    EXPECT_EQ(m_scoped.host->handedOver[0].get(), playing);
    EXPECT_EQ(m_scoped.host->handedOver[1].get(), paused);
    // The stopped one was simply released.
    EXPECT_EQ(std::count(m_scoped.host->log.begin(), m_scoped.host->log.end(), "destroy Sound\\Se.wav"), 1);
}

TEST_F(AudioStates, RegisteredKeysAreReachedByIndex) {
    // Declared before the controller, so it is destroyed after it; the command is given only the
    // address of this local key.
    Tavrin::InputSystem::TvVirtualKey menuKey;
    auto controller = state("");
    auto input = controller->findCommand<ScriptCommand::CInputSystemCommand>();
    ASSERT_NE(input, nullptr);
    // The first key added gets index 0. Index 1 is then past the end and must give nil, and a key
    // that nobody has pressed reads as false.
    input->addVirtualKey(&menuKey);
    lua_State* L = controller->getLuaState();
    ASSERT_EQ(luaL_dostring(L, "return InputSystem.getVirtualKey(0), InputSystem.getVirtualKey(1), "
                               "InputSystem.isPress(InputSystem.getVirtualKey(0), 0)"),
              0);
    EXPECT_EQ(lua_touserdata(L, -3), &menuKey);
    EXPECT_TRUE(lua_isnil(L, -2));
    EXPECT_EQ(lua_toboolean(L, -1), 0);
}

} // namespace
} // namespace Fenmoor::Test
