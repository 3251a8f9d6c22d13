// Bound functions called on a loader thread run while the loader holds the frame lock, also when
// the loader is being stopped: its script runs to its end.

#include "engine/thread/Singleton.h"
#include "engine/thread/Thread.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/RunningScript.h"
#include "game/core/script/ScriptError.h"
#include "game/script/ScriptTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Tavrin::Thread::TvThread;

std::atomic<int> g_bodyRuns{0};

// Returns its argument plus one and a text: two results.
int touch(lua_State* L) {
    g_bodyRuns.fetch_add(1);
    lua_pushnumber(L, lua_tonumber(L, 1) + 1);
    lua_pushstring(L, "touched");
    return 2;
}

int fail(lua_State* L) {
    g_bodyRuns.fetch_add(1);
    return luaL_error(L, "refused");
}

int throwing(lua_State*) {
    g_bodyRuns.fetch_add(1);
    throw std::runtime_error("thrown");
}

int hoarding(lua_State*) {
    g_bodyRuns.fetch_add(1);
    throw std::bad_alloc();
}

int sleepBriefly(lua_State*) {
    g_bodyRuns.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

constexpr ScriptTableEntry kProbeTable[] = {
    scriptFunction<touch>("touch"),
    scriptFunction<fail>("fail"),
    scriptFunction<throwing>("throwing"),
    scriptFunction<hoarding>("hoarding"),
    scriptFunctionOutsideFrameLock<sleepBriefly>("sleep"),
    scriptTableEnd(),
};

// A script run on a loader thread of the game manager; `report` receives what it returned
// (a text) or its error.
class LoaderScript {
public:
    explicit LoaderScript(std::string source) : m_source(std::move(source)) {}
    ~LoaderScript() { m_thread.stop(); }

    void start() {
        m_thread.setThreadFunction([this] { run(); });
        ASSERT_EQ(m_thread.start(), 0);
        for (int i = 0; i < 2000 && !m_started.load(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Waits up to about two seconds for the script's end.
    bool waitForEnd() {
        for (int i = 0; i < 2000 && !m_ended.load(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return m_ended.load();
    }
    TvThread& thread() { return m_thread; }
    // Read after the script ended.
    const std::string& report() const { return m_report; }

private:
    void run() {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        registerScriptTable(L, "Probe", kProbeTable);
        m_started.store(true);
        int status = luaL_loadstring(L, m_source.c_str());
        if (status == 0) {
            status = lua_pcall(L, 0, 1, 0);
        }
        if (status != 0) {
            m_report = std::string(status == LUA_ERRMEM ? "memory error: " : "error: ") + lua_tostring(L, -1);
        } else {
            const char* text = lua_tostring(L, -1);
            m_report = text != nullptr ? text : "(no text)";
        }
        lua_close(L);
        m_ended.store(true);
    }

    std::string m_source;
    TvThread m_thread;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_ended{false};
    std::string m_report;
};

struct FrameSection : ::testing::Test {
    void SetUp() override { g_bodyRuns.store(0); }
    void TearDown() override { Tavrin::System::singleton<CGameManager>::release(); }

    CFrameLock& frameLock() { return CGameManager::getInstance()->getFrameLock(); }
};

TEST_F(FrameSection, ABindingOnALoaderRunsOnlyOnceTheGameThreadLetsTheLockGo) {
    LoaderScript script("local a, b = Probe.touch(41) return tostring(a) .. ' ' .. b");
    {
        CFrameGuard frame(frameLock());
        script.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(g_bodyRuns.load(), 0);
    }
    ASSERT_TRUE(script.waitForEnd());
    EXPECT_EQ(script.report(), "42 touched");
    EXPECT_EQ(g_bodyRuns.load(), 1);
}

TEST_F(FrameSection, ALoaderStoppedWhileWaitingGetsItsResultsOnceTheStopLetsTheLockGo) {
    LoaderScript script("return tostring(select('#', Probe.touch(1)))");
    CFrameGuard frame(frameLock());
    script.start();
    EXPECT_EQ(frameLock().stopLoader(script.thread()), 0);
    ASSERT_TRUE(script.waitForEnd());
    EXPECT_EQ(script.report(), "2");
    EXPECT_EQ(g_bodyRuns.load(), 1);
}

TEST_F(FrameSection, AFunctionThatOnlyWaitsRunsWhileTheGameThreadHoldsTheLock) {
    LoaderScript script("Probe.sleep() return 'slept'");
    CFrameGuard frame(frameLock());
    script.start();
    ASSERT_TRUE(script.waitForEnd());
    EXPECT_EQ(script.report(), "slept");
}

// A body's error unwinds past the lock's holder: it must leave the lock free and reach the
// script with the script's position, as on the game thread.
TEST_F(FrameSection, ABodysErrorOnALoaderLeavesTheLockFreeAndNamesTheScriptsPosition) {
    struct Case {
        const char* call;
        const char* expected;
    };
    const Case cases[] = {
        {"Probe.fail()", "error: [string \"Probe.fail()\"]:1: refused"},
        {"Probe.throwing()",
         "error: [string \"Probe.throwing()\"]:1: C++ exception in a bound function: thrown"},
        // Lua's own memory error, which the report of a script that used up the memory knows.
        {"Probe.hoarding()", "memory error: not enough memory"},
    };
    for (const Case& c : cases) {
        LoaderScript script(c.call);
        script.start();
        ASSERT_TRUE(script.waitForEnd()) << c.call;
        EXPECT_EQ(script.report(), c.expected);
        // Tried in the condition itself, where the lock analysis follows it.
        if (frameLock().tryLockFor(0)) {
            frameLock().unlock();
        } else {
            FAIL() << c.call << " left the frame lock held";
        }
    }
}

// A bound function whose C++ found no memory used to end in an ordinary script error, which the
// report of a script that used up the memory did not take for one: it kept its reserve and
// itself ran out of memory.
TEST(BoundFunctionOutOfMemory, EndsInLuasMemoryErrorNamingTheScript) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    registerScriptTable(L, "Probe", kProbeTable);
    std::vector<ScriptError> errors;
    CScopedScriptErrorHandler handler([&errors](const ScriptError& error) { errors.push_back(error); });
    const char* source = "local windows = {} windows[1] = Probe.hoarding() return 'went on'";
    ASSERT_EQ(luaL_loadbuffer(L, source, std::strlen(source), "Script/Windows.lua"), 0);
    int status = 0;
    {
        const CRunningScript running(internScriptName("Script/Windows.lua"));
        status = protectedCall(L, 0, 1);
    }
    EXPECT_EQ(status, LUA_ERRMEM);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Script/Windows.lua: not enough memory");
    // The state is whole and its allocator its own again.
    ASSERT_EQ(luaL_dostring(L, "local t = {} for i = 1, 1000 do t[i] = {i} end return #t"), 0);
    EXPECT_EQ(lua_tonumber(L, -1), 1000);
    lua_close(L);
}

} // namespace
} // namespace Fenmoor::Test
