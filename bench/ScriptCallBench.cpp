// Calling a trivial script function by path through the script controller against the same call
// made with the bare Lua API: lua_getfield down the path and lua_pcall, doing what a correct call
// needs and no more: each call pushes the traceback handler from its registry reference (the game
// makes its calls one at a time, so none can lean on a handler pushed for a batch), each element
// before the last is checked to be a table (lua_getfield on anything else may raise an error
// outside any protection), an optional callback is checked to be a function, and the result is
// read as the host reads it.
//
// Times are the thread's CPU time. The two loops run interleaved: each benchmark iteration is one round that
// times a block of calls of each loop, the order swapped every round, so that drift of the machine (other
// load, frequency changes) hits both alike. The ratio of each round is kept and the median printed. Three
// calls are measured: a function in plain tables, a script class's method found through its metatable's
// __index, and the call as the game's call sites make it (an optional callback with its path and argument
// written in place, its one result read as a truth value).
#include "bench/Median.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <time.h>
#include <vector>

namespace {

constexpr int kRounds = 41;
constexpr int kCallsPerRound = 50000;

const std::string kScript = "Bench = { Calls = { trivial = function(x) return x end } }\n"
                            "Game = { Action = { updateAction = function(dt) return dt > 0 end } }\n"
                            "local Class = {}\n"
                            "Class.__index = Class\n"
                            "function Class.trivial(x) return x end\n"
                            "Instance = setmetatable({}, Class)\n";

void makeController(Fenmoor::CScriptController& controller) {
    if (!controller.createState(reinterpret_cast<const uint8_t*>(kScript.data()),
                                static_cast<uint32_t>(kScript.size()), 4096) ||
        !controller.run()) {
        std::fprintf(stderr, "script controller set-up failed\n");
        std::abort();
    }
}

// The calling thread's CPU time: on a shared machine other processes take the core away in the
// middle of a block of calls, which wall time would count against whichever loop was running.
struct Clock {
    using time_point = double; // nanoseconds
    static time_point now() {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) * 1e9 + static_cast<double>(time.tv_nsec);
    }
};

double nanosPerCall(Clock::time_point start, Clock::time_point end) {
    return (end - start) / kCallsPerRound;
}

double timeCallByPath(Fenmoor::CScriptController& controller, std::span<const std::string_view> path) {
    const Fenmoor::CScriptValue arguments[] = {Fenmoor::CScriptValue(1.0)};
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCallsPerRound; ++i) {
        auto results = controller.callByPath(path, 1, arguments);
        benchmark::DoNotOptimize(results);
    }
    return nanosPerCall(start, Clock::now());
}

// As a scripted action's update calls its script every frame.
double timeCallSite(Fenmoor::CScriptController& controller, std::span<const std::string_view>) {
    const float dt = 1.0f;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCallsPerRound; ++i) {
        const Fenmoor::CScriptResults results =
            controller.callIfDefined({"Game", "Action", "updateAction"}, 1, {dt});
        bool goOn =
            !results.empty() && !results.front().isNil() &&
            (results.front().getType() != Fenmoor::ScriptValueType::Boolean || results.front().getBoolean());
        benchmark::DoNotOptimize(goOn);
    }
    return nanosPerCall(start, Clock::now());
}

// What the host side does with the one result: callByPath reads a number, the game's call site
// reads a truth value from an optional callback.
enum class BareForm { Number, CallSite };

// The same call without the host: no lock, no name cache, nothing collected but the one value.
double timeBareLua(lua_State* L, std::span<const std::string_view> path, BareForm form) {
    const int top = lua_gettop(L);
    const int handler = top + 1;
    const int handlerReference = Fenmoor::tracebackHandlerReference(L);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCallsPerRound; ++i) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, handlerReference);
        lua_getfield(L, LUA_GLOBALSINDEX, path[0].data());
        bool found = true;
        for (size_t n = 1; n < path.size() && found; ++n) {
            found = lua_type(L, -1) == LUA_TTABLE;
            if (found) {
                lua_getfield(L, -1, path[n].data());
            }
        }
        if (!found || (form == BareForm::CallSite && lua_type(L, -1) != LUA_TFUNCTION)) {
            std::fprintf(stderr, "bare walk found no function\n");
            std::abort();
        }
        lua_pushnumber(L, 1.0);
        if (lua_pcall(L, 1, 1, handler) != 0) {
            std::fprintf(stderr, "bare pcall failed: %s\n", lua_tostring(L, -1));
            std::abort();
        }
        if (form == BareForm::Number) {
            double result = lua_tonumber(L, -1);
            benchmark::DoNotOptimize(result);
        } else {
            bool result = lua_toboolean(L, -1) != 0;
            benchmark::DoNotOptimize(result);
        }
        lua_settop(L, top);
    }
    return nanosPerCall(start, Clock::now());
}

using Tavrin::Bench::median;

struct Figures {
    double ratio = 0.0;
    double byPathNanos = 0.0;
    double bareNanos = 0.0;
    double lowestRatio = 0.0;
    double highestRatio = 0.0;
};

// Median figures of each run of each benchmark (one per repetition), summed up after Google
// Benchmark's own table.
std::map<std::string, std::vector<Figures>>& figures() {
    static std::map<std::string, std::vector<Figures>> all;
    return all;
}

using HostLoop = double (*)(Fenmoor::CScriptController&, std::span<const std::string_view>);

// `path` is what the bare side walks (the names are literals, so their data end in a zero).
void runInterleaved(benchmark::State& state, const std::string& label, std::span<const std::string_view> path,
                    HostLoop timeHost, BareForm form) {
    Fenmoor::CScriptController controller;
    makeController(controller);
    lua_State* L = controller.getLuaState();
    // One untimed pass of each warms caches and lets Lua's stacks and strings settle.
    timeHost(controller, path);
    timeBareLua(L, path, form);
    std::vector<double> ratios;
    std::vector<double> byPath;
    std::vector<double> bare;
    bool byPathFirst = true;
    for (auto _ : state) {
        double pathNanos = 0.0;
        double bareNanos = 0.0;
        if (byPathFirst) {
            pathNanos = timeHost(controller, path);
            bareNanos = timeBareLua(L, path, form);
        } else {
            bareNanos = timeBareLua(L, path, form);
            pathNanos = timeHost(controller, path);
        }
        byPathFirst = !byPathFirst;
        state.SetIterationTime((pathNanos + bareNanos) * kCallsPerRound * 1e-9);
        ratios.push_back(pathNanos / bareNanos);
        byPath.push_back(pathNanos);
        bare.push_back(bareNanos);
    }
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    Figures result{median(ratios), median(byPath), median(bare), *lowest, *highest};
    state.counters["ratio"] = result.ratio;
    state.counters["callByPath_ns"] = result.byPathNanos;
    state.counters["bare_ns"] = result.bareNanos;
    figures()[label].push_back(result);
}

constexpr std::string_view kPlainPath[] = {"Bench", "Calls", "trivial"};
constexpr std::string_view kClassPath[] = {"Instance", "trivial"};
constexpr std::string_view kCallSitePath[] = {"Game", "Action", "updateAction"};

void BM_CallByPathVsBareLua_PlainTables(benchmark::State& state) {
    runInterleaved(state, "plain tables", kPlainPath, timeCallByPath, BareForm::Number);
}

void BM_CallByPathVsBareLua_ScriptClass(benchmark::State& state) {
    runInterleaved(state, "script class (__index)", kClassPath, timeCallByPath, BareForm::Number);
}

void BM_CallByPathVsBareLua_GameCallSite(benchmark::State& state) {
    runInterleaved(state, "game call site (optional callback)", kCallSitePath, timeCallSite,
                   BareForm::CallSite);
}

BENCHMARK(BM_CallByPathVsBareLua_PlainTables)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallByPathVsBareLua_ScriptClass)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallByPathVsBareLua_GameCallSite)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [label, runs] : figures()) {
        if (runs.size() == 1) {
            const Figures& result = runs.front();
            std::printf("callByPath / bare lua_getfield+lua_pcall, %s: median ratio %.2f [%.2f-%.2f] over %d "
                        "interleaved rounds (%.1f ns vs %.1f ns per call)\n",
                        label.c_str(), result.ratio, result.lowestRatio, result.highestRatio, kRounds,
                        result.byPathNanos, result.bareNanos);
            continue;
        }
        // Repeated: the median of the runs' medians, with the range they span.
        std::vector<double> ratios;
        std::vector<double> byPath;
        std::vector<double> bare;
        for (const Figures& run : runs) {
            ratios.push_back(run.ratio);
            byPath.push_back(run.byPathNanos);
            bare.push_back(run.bareNanos);
        }
        const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
        std::printf("callByPath / bare lua_getfield+lua_pcall, %s: median ratio %.2f [%.2f-%.2f] over %zu "
                    "runs of %d interleaved rounds (%.1f ns vs %.1f ns per call)\n",
                    label.c_str(), median(ratios), *lowest, *highest, runs.size(), kRounds, median(byPath),
                    median(bare));
    }
    benchmark::Shutdown();
    return 0;
}
