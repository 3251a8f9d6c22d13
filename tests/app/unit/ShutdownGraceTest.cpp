/*
 * Runs CShutdownGrace with hooks that record instead of ending the process: report lines and the
 * exit status land in an Outcome. Each case arms the count or not, then plays a shutdown of a
 * given length by polling until a status appears or the time is up. Leaving the inner scope
 * destroys the count, and the checks come after that.
 */
#include "app/ShutdownGrace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor::Test {
namespace {

using namespace std::chrono_literals;

// What the count did: its line and the status it ended with (-1: it did not end the process).
struct Outcome {
    // The hooks run while the test thread polls, so lines needs the lock and status is atomic.
    std::mutex mutex;
    std::vector<std::string> lines;
    std::atomic<int> status{-1};
};

// The hooks keep a reference to outcome, which must outlive the CShutdownGrace they are given to;
// scripts is copied into its hook.
CShutdownGrace::Hooks recordingHooks(Outcome& outcome, std::vector<std::string> scripts) {
    CShutdownGrace::Hooks hooks;
    hooks.gracePeriod = 50ms;
    hooks.runningScripts = [scripts] { return scripts; };
    hooks.report = [&outcome](const std::string& line) {
        std::lock_guard lock(outcome.mutex);
        outcome.lines.push_back(line);
    };
    hooks.exit = [&outcome](int status) { outcome.status.store(status); };
    return hooks;
}

TEST(ShutdownGrace, OnlyAShutdownThatOutlastsTheGracePeriodEndsTheProcessNamingTheScriptsStillRunning) {
    struct Case {
        const char* what;
        bool arm;
        std::chrono::milliseconds shutdownTakes;
        std::vector<std::string> scripts;
        std::string line; // empty: the process is not ended
    };
    const Case cases[] = {
        {"never asked to close", false, 300ms, {"Script/A.lua"}, ""},
        {"ended in time", true, 0ms, {"Script/A.lua"}, ""},
        {"a script stuck",
         true,
         2000ms,
         {"Dungeon/T01/001.lua"},
         "fenmoor: the game did not end within 50 ms of the request to close; the script still "
         "running: Dungeon/T01/001.lua; ending now"},
        {"two threads in scripts",
         true,
         2000ms,
         {"Script/Menu/Title.lua", "Dungeon/T01/001.lua"},
         "fenmoor: the game did not end within 50 ms of the request to close; the scripts still "
         "running: Script/Menu/Title.lua, Dungeon/T01/001.lua; ending now"},
        {"stuck outside any script",
         true,
         2000ms,
         {},
         "fenmoor: the game did not end within 50 ms of the request to close; no script was "
         "running; ending now"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome outcome;
        {
            CShutdownGrace grace(recordingHooks(outcome, c.scripts));
            if (c.arm) {
                grace.arm();
                grace.arm(); // a second request changes nothing
            }
            // A shutdown of 0 ms skips the loop, so the count is destroyed well within its 50 ms.
            // A stuck one may wait 2000 ms but leaves the loop as soon as a status is stored.
            const auto end = std::chrono::steady_clock::now() + c.shutdownTakes;
            while (std::chrono::steady_clock::now() < end && outcome.status.load() < 0) {
                std::this_thread::sleep_for(1ms);
            }
        }
        std::lock_guard lock(outcome.mutex);
        if (c.line.empty()) {
            EXPECT_EQ(outcome.status.load(), -1);
            EXPECT_TRUE(outcome.lines.empty());
        } else {
            EXPECT_EQ(outcome.status.load(), CShutdownGrace::kTimeoutStatus);
            // The whole list is compared, so a second report caused by the second arm() would fail
            // here.
            EXPECT_EQ(outcome.lines, std::vector<std::string>{c.line});
        }
    }
}

} // namespace
} // namespace Fenmoor::Test
