// Calling a trivial script function by path through the script controller against the same call
// made with the bare Lua API (lua_getfield down the path, lua_pcall without a handler).
//
// The two loops run interleaved: each benchmark iteration is one round that times a block of
// calls of each loop, the order swapped every round, so that drift of the machine (other load,
// frequency changes) hits both alike. The ratio of each round is kept and the median printed.
// Two paths are measured: plain tables, and a script class whose method is found through its
// metatable's __index.
#include "bench/Median.h"
#include "game/core/script/ScriptController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 41;
constexpr int kCallsPerRound = 50000;

const std::string kScript = "Bench = { Calls = { trivial = function(x) return x end } }\n"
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

using Clock = std::chrono::steady_clock;

double nanosPerCall(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::nano>(end - start).count() / kCallsPerRound;
}

double timeCallByPath(Fenmoor::CScriptController& controller, const std::vector<std::string>& path) {
    const std::vector<Fenmoor::CScriptValue> arguments = {Fenmoor::CScriptValue(1.0)};
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCallsPerRound; ++i) {
        auto results = controller.callByPath(path, 1, arguments);
        benchmark::DoNotOptimize(results);
    }
    return nanosPerCall(start, Clock::now());
}

// The same call without the host: no lock, no handler, nothing collected but the one number.
double timeBareLua(lua_State* L, const std::vector<std::string>& path) {
    const int top = lua_gettop(L);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCallsPerRound; ++i) {
        lua_getfield(L, LUA_GLOBALSINDEX, path[0].c_str());
        for (size_t n = 1; n < path.size(); ++n) {
            lua_getfield(L, -1, path[n].c_str());
        }
        lua_pushnumber(L, 1.0);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            std::fprintf(stderr, "bare pcall failed: %s\n", lua_tostring(L, -1));
            std::abort();
        }
        double result = lua_tonumber(L, -1);
        benchmark::DoNotOptimize(result);
        lua_settop(L, top);
    }
    return nanosPerCall(start, Clock::now());
}

using Tavrin::Bench::median;

struct Figures {
    double ratio = 0.0;
    double byPathNanos = 0.0;
    double bareNanos = 0.0;
};

// Median figures of each benchmark, printed after Google Benchmark's own table.
std::map<std::string, Figures>& figures() {
    static std::map<std::string, Figures> all;
    return all;
}

void runInterleaved(benchmark::State& state, const std::string& label, const std::vector<std::string>& path) {
    Fenmoor::CScriptController controller;
    makeController(controller);
    lua_State* L = controller.getLuaState();
    // One untimed pass of each warms caches and lets Lua's stacks and strings settle.
    timeCallByPath(controller, path);
    timeBareLua(L, path);
    std::vector<double> ratios;
    std::vector<double> byPath;
    std::vector<double> bare;
    bool byPathFirst = true;
    for (auto _ : state) {
        double pathNanos = 0.0;
        double bareNanos = 0.0;
        if (byPathFirst) {
            pathNanos = timeCallByPath(controller, path);
            bareNanos = timeBareLua(L, path);
        } else {
            bareNanos = timeBareLua(L, path);
            pathNanos = timeCallByPath(controller, path);
        }
        byPathFirst = !byPathFirst;
        state.SetIterationTime((pathNanos + bareNanos) * kCallsPerRound * 1e-9);
        ratios.push_back(pathNanos / bareNanos);
        byPath.push_back(pathNanos);
        bare.push_back(bareNanos);
    }
    Figures result{median(ratios), median(byPath), median(bare)};
    state.counters["ratio"] = result.ratio;
    state.counters["callByPath_ns"] = result.byPathNanos;
    state.counters["bare_ns"] = result.bareNanos;
    figures()[label] = result;
}

void BM_CallByPathVsBareLua_PlainTables(benchmark::State& state) {
    runInterleaved(state, "plain tables", {"Bench", "Calls", "trivial"});
}

void BM_CallByPathVsBareLua_ScriptClass(benchmark::State& state) {
    runInterleaved(state, "script class (__index)", {"Instance", "trivial"});
}

BENCHMARK(BM_CallByPathVsBareLua_PlainTables)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallByPathVsBareLua_ScriptClass)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [label, result] : figures()) {
        std::printf("callByPath / bare lua_getfield+lua_pcall, %s: median ratio %.2f over %d interleaved "
                    "rounds (%.1f ns vs %.1f ns per call)\n",
                    label.c_str(), result.ratio, kRounds, result.byPathNanos, result.bareNanos);
    }
    benchmark::Shutdown();
    return 0;
}
