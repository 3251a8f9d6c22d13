// A call from Lua to a bound function with three arguments through the binding framework
// (registration table, exception boundary, argument helpers, getInstance) against a bare
// lua_CFunction doing the same work. The two loops run interleaved in one process, a block
// of each per iteration, so drift of the machine moves both alike; the counters report the
// time per call of each and their ratio.
#include "game/core/script/ScriptController.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptCommandBase.h"
#include "game/script/ScriptTable.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

namespace Args = Fenmoor::ScriptArgs;

constexpr int kCallsPerBlock = 20000;

// The work both functions do: find the object of the state, read three numbers, add them to
// the object's total and return the sum.
class CBenchCommand : public Fenmoor::CScriptCommandBase<CBenchCommand> {
public:
    bool registerTable(Fenmoor::CScriptController* controller) override;
    double total = 0.0;
};

int boundAdd(lua_State* L) {
    CBenchCommand* self = CBenchCommand::getInstance(L);
    if (self == nullptr) {
        return Args::pushNils(L, 1);
    }
    const double sum = Args::number(L, 1) + Args::number(L, 2) + Args::number(L, 3);
    self->total += sum;
    Args::pushNumber(L, sum);
    return 1;
}

// The bare function reaches the same object through a plain pointer.
CBenchCommand* g_bareObject = nullptr;

int bareAdd(lua_State* L) {
    CBenchCommand* self = g_bareObject;
    if (self == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    const double sum = lua_tonumber(L, 1) + lua_tonumber(L, 2) + lua_tonumber(L, 3);
    self->total += sum;
    lua_pushnumber(L, sum);
    return 1;
}

constexpr Fenmoor::ScriptTableEntry kBenchTable[] = {
    Fenmoor::scriptFunction<boundAdd>("add"),
    Fenmoor::scriptTableEnd(),
};

bool CBenchCommand::registerTable(Fenmoor::CScriptController* controller) {
    return Fenmoor::registerScriptTable(controller->getLuaState(), "Bench", kBenchTable);
}

const char* const kLoops = R"(
    function boundLoop(n)
        local add = Bench.add
        for i = 1, n do add(i, 2, 3) end
    end
    function bareLoop(n)
        local add = bareAdd
        for i = 1, n do add(i, 2, 3) end
    end
)";

double timeLoop(lua_State* L, const char* loop) {
    const auto start = std::chrono::steady_clock::now();
    lua_getglobal(L, loop);
    lua_pushinteger(L, kCallsPerBlock);
    if (lua_pcall(L, 1, 0, 0) != 0) {
        std::fprintf(stderr, "%s failed: %s\n", loop, lua_tostring(L, -1));
        std::abort();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

void BM_BoundVersusBareCall(benchmark::State& state) {
    Fenmoor::CScriptController controller;
    if (!controller.createState(reinterpret_cast<const uint8_t*>(kLoops),
                                static_cast<uint32_t>(std::strlen(kLoops)), 1u << 16) ||
        !controller.run()) {
        state.SkipWithError("script set-up failed");
        return;
    }
    auto command = std::make_shared<CBenchCommand>();
    controller.addCommand(command);
    g_bareObject = command.get();
    lua_State* L = controller.getLuaState();
    lua_register(L, "bareAdd", bareAdd);

    double bound = 0.0;
    double bare = 0.0;
    for (auto _ : state) {
        bound += timeLoop(L, "boundLoop");
        bare += timeLoop(L, "bareLoop");
    }
    const double calls = static_cast<double>(state.iterations()) * kCallsPerBlock;
    state.counters["bound_ns"] = bound / calls;
    state.counters["bare_ns"] = bare / calls;
    state.counters["ratio"] = bare > 0.0 ? bound / bare : 0.0;
    g_bareObject = nullptr;
}

BENCHMARK(BM_BoundVersusBareCall)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
