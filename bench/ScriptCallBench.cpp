// Calling a trivial script function by name through the script controller against the same call
// made with the bare Lua API, one million times each, in one run; prints the ratio.
#include "game/core/script/ScriptController.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int64_t kCalls = 1000000;
const std::string kScript = "Bench = { Calls = { trivial = function(x) return x end } }";

void makeController(Fenmoor::CScriptController& controller) {
    if (!controller.createState(reinterpret_cast<const uint8_t*>(kScript.data()),
                                static_cast<uint32_t>(kScript.size()), 4096) ||
        !controller.run()) {
        std::fprintf(stderr, "script controller set-up failed\n");
        std::abort();
    }
}

void BM_CallByPath(benchmark::State& state) {
    Fenmoor::CScriptController controller;
    makeController(controller);
    const std::vector<std::string> path = {"Bench", "Calls", "trivial"};
    const std::vector<Fenmoor::CScriptValue> arguments = {Fenmoor::CScriptValue(1.0)};
    for (auto _ : state) {
        auto results = controller.callByPath(path, 1, arguments);
        benchmark::DoNotOptimize(results);
    }
}

void BM_BareLua(benchmark::State& state) {
    Fenmoor::CScriptController controller;
    makeController(controller);
    lua_State* L = controller.getLuaState();
    for (auto _ : state) {
        lua_getfield(L, LUA_GLOBALSINDEX, "Bench");
        lua_getfield(L, -1, "Calls");
        lua_getfield(L, -1, "trivial");
        lua_pushnumber(L, 1.0);
        if (lua_pcall(L, 1, 1, 0) != 0) {
            state.SkipWithError("pcall failed");
            break;
        }
        double result = lua_tonumber(L, -1);
        benchmark::DoNotOptimize(result);
        lua_pop(L, 3);
    }
}

BENCHMARK(BM_CallByPath)->Iterations(kCalls)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_BareLua)->Iterations(kCalls)->Unit(benchmark::kNanosecond);

// Prints the usual table and remembers each run's time per call for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations > 0) {
                m_nanosPerCall[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
    }
    double time(const std::string& name) const {
        auto it = m_nanosPerCall.find(name);
        return it == m_nanosPerCall.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_nanosPerCall;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string byPath = "BM_CallByPath/iterations:1000000";
    const std::string bare = "BM_BareLua/iterations:1000000";
    if (reporter.time(byPath) > 0.0 && reporter.time(bare) > 0.0) {
        std::printf("callByPath / bare lua_getfield+lua_pcall: %.2f (%.1f ns vs %.1f ns per call)\n",
                    reporter.time(byPath) / reporter.time(bare), reporter.time(byPath), reporter.time(bare));
    }
    benchmark::Shutdown();
    return 0;
}
