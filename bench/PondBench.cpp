// Finding the ponds of a floor when it is linked or loaded. A 64 x 64 floor (the largest map)
// with water in a checkerboard holds 2,048 one-cell ponds; one large lake and a dry floor are
// the other ends. The time per pond stays flat: each pond's search touches only its own cells.
#include "game/dungeon/CellType.h"
#include "game/dungeon/Map.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Fenmoor::Dungeon;

enum class Water { Checkerboard, Lake, None };

void fill(CMap& map, Water water) {
    map.create(48, {64, 64});
    for (CMapCell& cell : map.getCells()) {
        const CPoint p = cell.getPoint();
        bool wet = false;
        switch (water) {
        case Water::Checkerboard:
            wet = (p.x + p.y) % 2 == 0;
            break;
        case Water::Lake:
            wet = p.x >= 8 && p.x < 56 && p.y >= 8 && p.y < 56;
            break;
        case Water::None:
            break;
        }
        cell.setCellType(wet ? CellType_Water : CellType_Floor);
    }
    map.rebuildRooms();
}

void BM_RebuildPonds(benchmark::State& state) {
    CMap map;
    fill(map, static_cast<Water>(state.range(0)));
    for (auto _ : state) {
        map.rebuildPonds();
        benchmark::DoNotOptimize(map.getPondCount());
    }
    state.counters["ponds"] = static_cast<double>(map.getPondCount());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(map.getPondCount()));
}
// Argument: 0 checkerboard (2,048 ponds), 1 one lake of 48 x 48, 2 no water.
BENCHMARK(BM_RebuildPonds)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
