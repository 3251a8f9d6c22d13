// Calling a trivial script function by path through the script controller against the same call
// made with the bare Lua API: a walk down the path and lua_pcall, doing what a correct call needs
// and no more: each call pushes the traceback handler from its registry reference (the game makes
// its calls one at a time, so none can lean on a handler pushed for a batch), each element before
// the last is checked to be a table (indexing anything else may raise an error outside any
// protection), an optional callback is checked to be a function, and the result is read as the
// host reads it.
//
// The bare call is made in three ways. The fair one, which the goals are read against, is the best
// a hand-written C caller does: the path's names are made Lua strings once, before the loop, and
// each step pushes its name from the stack and reads with lua_gettable (so a script class's
// __index is walked inside the VM). The second is lua_getfield with the names' C texts, which
// hashes and interns each name again on every call: a cost the game's own name cache does not pay,
// shown beside the fair figure so the two can be told apart. The third walks as a caller must
// when an __index function's error would escape every protection (lua_gettable runs such a
// function): names and "__index" made once and pushed from the stack, each field read raw and
// __index followed only through tables. The game walks the same way, so this is the least any
// call as safe as the game's costs; the gap to the fair figure is the price of that safety, not
// of the host.
//
// Times are the thread's CPU time. The four loops run interleaved: each benchmark iteration is
// one round that times a block of calls of each loop, the order rotated every round, so that
// drift of the machine (other load, frequency changes) hits all alike. The ratios of each round
// are kept and the medians printed. Three calls are measured: a function in plain tables, a script
// class's method found through its metatable's __index, and the call as the game's call sites
// make it (an optional callback with its path and argument written in place, its one result read
// as a truth value).
#include "bench/Median.h"
#include "bench/ThreadClock.h"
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

using Clock = Tavrin::Bench::ThreadClock;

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

// How the bare side names each step of its walk.
enum class BareNames {
    Interned,   // Lua strings made once, pushed from the stack, read with lua_gettable
    Reinterned, // lua_getfield with the C text: hashed and interned on every call
    // Names made once as Interned, but each field read as a caller outside protection must:
    // raw, following __index only where it is a table (lua_gettable would run an __index
    // function, whose error nothing would catch). "__index" is made once as well.
    SafeWalk,
};

// The same call without the host: no lock, no name cache, nothing collected but the one value.
double timeBareLua(lua_State* L, std::span<const std::string_view> path, BareForm form, BareNames names) {
    if (!lua_checkstack(L, 32)) {
        std::fprintf(stderr, "no room on the Lua stack\n");
        std::abort();
    }
    const int top = lua_gettop(L);
    // The names, made once below the calls' slots (a caller keeps them in upvalues or the
    // registry; the stack is the cheapest place to push them from).
    const int firstName = top + 1;
    if (names != BareNames::Reinterned) {
        for (const std::string_view name : path) {
            lua_pushlstring(L, name.data(), name.size());
        }
    }
    const int indexName = lua_gettop(L) + 1;
    if (names == BareNames::SafeWalk) {
        lua_pushliteral(L, "__index");
    }
    const int base = lua_gettop(L);
    const int handler = base + 1;
    const int handlerReference = Fenmoor::tracebackHandlerReference(L);
    // The safe walk counts what it pushes rather than ask Lua for the top.
    int current = handler;
    // Pushes the n-th element of the table at `table` (LUA_GLOBALSINDEX or -1, the top).
    const auto read = [&](int table, size_t n) {
        const int name = firstName + static_cast<int>(n);
        switch (names) {
        case BareNames::Interned:
            lua_pushvalue(L, name);
            lua_gettable(L, table == -1 ? -2 : table);
            return;
        case BareNames::Reinterned:
            lua_getfield(L, table, path[n].data());
            return;
        case BareNames::SafeWalk:
            break;
        }
        int owner = table == -1 ? current : table;
        lua_pushvalue(L, name);
        lua_rawget(L, owner);
        ++current;
        while (lua_type(L, -1) == LUA_TNIL && lua_getmetatable(L, owner) != 0) {
            lua_pushvalue(L, indexName);
            lua_rawget(L, -2);
            if (lua_type(L, -1) != LUA_TTABLE) {
                std::fprintf(stderr, "the safe walk met an __index that is no table\n");
                std::abort();
            }
            owner = current + 2;
            lua_pushvalue(L, name);
            lua_rawget(L, owner);
            current += 3;
        }
    };
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kCallsPerRound; ++i) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, handlerReference);
        current = handler;
        read(LUA_GLOBALSINDEX, 0);
        bool found = true;
        for (size_t n = 1; n < path.size() && found; ++n) {
            found = lua_type(L, -1) == LUA_TTABLE;
            if (found) {
                read(-1, n);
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
        lua_settop(L, base);
    }
    const double nanos = nanosPerCall(start, Clock::now());
    lua_settop(L, top);
    return nanos;
}

using Tavrin::Bench::median;

// One figure's median over the rounds of a run, with the range of the rounds' ratios.
struct Ratio {
    double median = 0.0;
    double lowest = 0.0;
    double highest = 0.0;
};

Ratio ratioOf(const std::vector<double>& ratios) {
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    return {median(ratios), *lowest, *highest};
}

struct Figures {
    Ratio fair;       // against the bare call with its names interned once
    Ratio reinterned; // against lua_getfield, which interns each name on every call
    Ratio safe;       // against the bare call that walks as a caller outside protection must
    double byPathNanos = 0.0;
    double internedNanos = 0.0;
    double reinternedNanos = 0.0;
    double safeNanos = 0.0;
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
    // The host, the fair bare call, the re-interning bare call, the safely walking bare call.
    constexpr int kLoops = 4;
    double nanos[kLoops] = {};
    const auto run = [&](int loop) {
        switch (loop) {
        case 0:
            nanos[0] = timeHost(controller, path);
            break;
        case 1:
            nanos[1] = timeBareLua(L, path, form, BareNames::Interned);
            break;
        case 2:
            nanos[2] = timeBareLua(L, path, form, BareNames::Reinterned);
            break;
        default:
            nanos[3] = timeBareLua(L, path, form, BareNames::SafeWalk);
            break;
        }
    };
    // One untimed pass of each warms caches and lets Lua's stacks and strings settle.
    for (int loop = 0; loop < kLoops; ++loop) {
        run(loop);
    }
    std::vector<double> fair, reinterned, safe, byPath, interned, getfield, safeWalk;
    int first = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < kLoops; ++turn) {
            run((first + turn) % kLoops);
        }
        first = (first + 1) % kLoops;
        state.SetIterationTime((nanos[0] + nanos[1] + nanos[2] + nanos[3]) * kCallsPerRound * 1e-9);
        fair.push_back(nanos[0] / nanos[1]);
        reinterned.push_back(nanos[0] / nanos[2]);
        safe.push_back(nanos[0] / nanos[3]);
        byPath.push_back(nanos[0]);
        interned.push_back(nanos[1]);
        getfield.push_back(nanos[2]);
        safeWalk.push_back(nanos[3]);
    }
    Figures result;
    result.fair = ratioOf(fair);
    result.reinterned = ratioOf(reinterned);
    result.safe = ratioOf(safe);
    result.byPathNanos = median(byPath);
    result.internedNanos = median(interned);
    result.reinternedNanos = median(getfield);
    result.safeNanos = median(safeWalk);
    state.counters["ratio"] = result.fair.median;
    state.counters["ratio_getfield"] = result.reinterned.median;
    state.counters["ratio_safe_walk"] = result.safe.median;
    state.counters["callByPath_ns"] = result.byPathNanos;
    state.counters["bare_ns"] = result.internedNanos;
    state.counters["getfield_ns"] = result.reinternedNanos;
    state.counters["safe_walk_ns"] = result.safeNanos;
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

// One line per baseline: over one run, the median of its rounds' ratios and their range; over
// repeated runs, the median of the runs' medians and the range those span.
void printFigures(const std::string& label, const std::vector<Figures>& runs) {
    const auto pick = [&runs](auto field) {
        std::vector<double> values;
        for (const Figures& run : runs) {
            values.push_back(field(run));
        }
        return values;
    };
    const double byPath = median(pick([](const Figures& f) { return f.byPathNanos; }));
    struct Line {
        const char* baseline;
        Ratio Figures::*ratio;
        double Figures::*nanos;
    };
    const Line lines[] = {
        {"bare, names interned once (lua_gettable)", &Figures::fair, &Figures::internedNanos},
        {"bare, names interned every call (lua_getfield)", &Figures::reinterned, &Figures::reinternedNanos},
        {"bare, raw walk safe outside protection", &Figures::safe, &Figures::safeNanos},
    };
    for (const Line& line : lines) {
        const double bare = median(pick([&line](const Figures& f) { return f.*line.nanos; }));
        if (runs.size() == 1) {
            const Ratio& ratio = runs.front().*line.ratio;
            std::printf("callByPath / %s, %s: median ratio %.2f [%.2f-%.2f] over %d interleaved rounds "
                        "(%.1f ns vs %.1f ns per call)\n",
                        line.baseline, label.c_str(), ratio.median, ratio.lowest, ratio.highest, kRounds,
                        byPath, bare);
            continue;
        }
        const std::vector<double> medians =
            pick([&line](const Figures& f) { return (f.*line.ratio).median; });
        const auto [lowest, highest] = std::minmax_element(medians.begin(), medians.end());
        std::printf("callByPath / %s, %s: median ratio %.2f [%.2f-%.2f] over %zu runs of %d interleaved "
                    "rounds (%.1f ns vs %.1f ns per call)\n",
                    line.baseline, label.c_str(), median(medians), *lowest, *highest, runs.size(), kRounds,
                    byPath, bare);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [label, runs] : figures()) {
        printFigures(label, runs);
    }
    benchmark::Shutdown();
    return 0;
}
