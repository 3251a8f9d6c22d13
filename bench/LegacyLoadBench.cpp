// Reading an old-format save: the time per item record, and the time to refuse a file of 50,000
// item records (more than one load reads) whole, decoding included. The saves are written by the tests'
// old-format writer; the items come from the same small item table the reader tests use (their setup scripts
// run, as in the game).
//
// Run pinned to one core in a Release tree; the per-record medians and ranges over the rounds are
// printed at the end.
#include "bench/Median.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/item/ItemFactory.h"
#include "game/save/legacy/VersionSaveDataControllers.h"
#include "game/script/ScriptTableFactory.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/legacy/LegacyFiles.h"
#include "tests/support/legacy/LegacySaves.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Fenmoor;
using namespace Fenmoor::Test;
using namespace Fenmoor::Test::LegacySaves;

// The game pieces a load needs: bindings, the test actor and the item table, a game data and
// hand-over blocks, a scratch working directory for "c000.bin".
struct World {
    World() {
        installScriptBindings();
        kit.scripts().add(u"Actor/Player/PLYR/setup.lua",
                          "function setActor(a) end\nfunction setup() end\nfunction setupAnimation() end\n");
        kit.scripts().add(u"Actor/Player/PLYR/actor.lua", "Actor.Command = {}\n");
        kit.scripts().add(u"Actor/Test/HERO/setup.lua",
                          "function setActor(a) end\nfunction setup() end\nfunction setupAnimation() end\n");
        kit.scripts().add(u"Actor/Test/HERO/actor.lua", R"(
Actor.Command = {}
local self
function Actor.initialize(actor) self = actor end
function Actor.Command.deserialize(s) Actor.Status.setIntValueAt(self, 14, Game.Serialize.getInteger(s)) end
)");
        kit.scripts().add(Item::CItemFactory::kSetupScript,
                          "function setup(factory) addItemInfo(factory, 100, \"Item/T/100/\", 8) end\n");
        kit.scripts().add(u"Item/T/100/setup.lua", "function initialize(item) end");
        auto items = std::make_shared<Item::CItemFactory>();
        items->setup();
        CGameManager::getInstance()->setItemFactory(items);
        CGameManager::getInstance()->setSettingData(std::make_unique<CSettingDataManager>());
        auto data = std::make_unique<CGameDataManager>();
        gameData = data.get();
        CGameManager::getInstance()->setGameData(std::move(data));
        gameData->reset();
    }
    ~World() {
        CGameManager::getInstance()->setItemFactory(nullptr);
        CGameManager::getInstance()->setGameData(nullptr);
        CGameManager::getInstance()->setSettingData(nullptr);
        uninstallScriptBindings();
    }

    CFloorKit kit{{"..."}};
    Tavrin::Test::ScratchDirectory scratch;
    CGameDataManager* gameData = nullptr;
};

// The minimal save of the version with `items` plain item records in storage list 0.
std::vector<uint8_t> saveWithItems(uint8_t version, size_t items) {
    LegacySave save = version == 3 ? minimalSaveOf(3) : minimalSaveOf(5);
    std::vector<Bytes>& list = save.storage[0];
    list.clear();
    for (size_t i = 0; i < items; ++i) {
        list.push_back(version == 3 ? version3Item() : version5Item(static_cast<uint32_t>(8000 + i)));
    }
    return writeLegacyFile(version, save.payload());
}

// The file where the version's reader looks for it.
void place(World& world, uint8_t version, const std::vector<uint8_t>& file) {
    world.scratch.write(version == 3 ? "c000.bin" : "c.bin000.bin", file);
}

bool loadPlaced(World& world, uint8_t version) {
    return version == 3 ? CVersion3SaveDataController(world.gameData).load()
                        : CVersion5SaveDataController(world.gameData).load(u"c.bin000.bin");
}

struct Figures {
    std::vector<double> values;
    const char* unit = "us per record";
};
std::map<std::string, Figures> g_figures;

using Clock = std::chrono::steady_clock;

// The load of a save of `items` records; the per-record time is the time of the whole load
// less that of the same save with no items, over the records.
void perRecord(benchmark::State& state, uint8_t version) {
    World world;
    const auto items = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> full = saveWithItems(version, items);
    const std::vector<uint8_t> empty = saveWithItems(version, 0);
    Figures& figures =
        g_figures["version " + std::to_string(version) + ", " + std::to_string(items) + " items"];
    bool fullFirst = true;
    for (auto _ : state) {
        double fullMs = 0.0;
        double emptyMs = 0.0;
        for (int side = 0; side < 2; ++side) {
            const bool isFull = (side == 0) == fullFirst;
            place(world, version, isFull ? full : empty);
            const auto start = Clock::now();
            const bool loaded = loadPlaced(world, version);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (!loaded) {
                state.SkipWithError("the save did not load");
                return;
            }
            (isFull ? fullMs : emptyMs) = ms;
        }
        fullFirst = !fullFirst;
        figures.values.push_back(std::max(0.0, fullMs - emptyMs) * 1000.0 / static_cast<double>(items));
    }
    state.counters["us_per_record"] = Tavrin::Bench::median(figures.values);
}

// A file of more item records than one load reads: refused by the count, not read.
void refused(benchmark::State& state, uint8_t version) {
    World world;
    const auto items = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> file = saveWithItems(version, items);
    Figures& figures =
        g_figures["version " + std::to_string(version) + ", " + std::to_string(items) + " items refused"];
    figures.unit = "ms per file";
    place(world, version, file);
    for (auto _ : state) {
        const auto start = Clock::now();
        if (loadPlaced(world, version)) {
            state.SkipWithError("the save loaded");
            return;
        }
        figures.values.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["ms_per_file"] = Tavrin::Bench::median(figures.values);
}

void BM_Version3ItemRecords(benchmark::State& state) {
    perRecord(state, 3);
}
void BM_Version5ItemRecords(benchmark::State& state) {
    perRecord(state, 5);
}
void BM_Version3Refused(benchmark::State& state) {
    refused(state, 3);
}
void BM_Version5Refused(benchmark::State& state) {
    refused(state, 5);
}
BENCHMARK(BM_Version3ItemRecords)->Arg(1000)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Version5ItemRecords)->Arg(1000)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Version3Refused)->Arg(50'000)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Version5Refused)->Arg(50'000)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nold-format saves (median [lowest, highest] of the rounds):\n");
    for (const auto& [name, figures] : g_figures) {
        if (figures.values.empty()) {
            continue;
        }
        const auto [low, high] = std::minmax_element(figures.values.begin(), figures.values.end());
        std::printf("  %-34s %9.2f [%.2f, %.2f] %s\n", name.c_str(), Tavrin::Bench::median(figures.values),
                    *low, *high, figures.unit);
    }
    return 0;
}
