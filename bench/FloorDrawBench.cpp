// Drawing busy demo floors, one frame as the dungeon's floor state draws it: the map renderer's
// and the minimap's update and drawing queued, the render queue sorted and run in one sprite
// batch on the 800 x 600 software back buffer. Everything runs on the calling thread. Both
// floors have the four demo chip layers with animated water and edge walls, darkness on and
// the minimap shown:
// - busiest (tests/fixtures/floors/busiest.floor): 20 actors, 40 items, 20 landforms;
// - crowded (tests/fixtures/floors/crowded.floor): the player among 100 other actors.
//
// The figure to read is the median of the repetitions, in milliseconds per frame. The data
// folder can be given by TAVRIN_FLOOR_DATA at run time, and the busiest floor's fixture by
// TAVRIN_FLOOR_FIXTURE.
#include "bench/EngineBenchMain.h"
#include "platform/Platform.h"
#include "tools/floor-render/FixtureFloor.h"
#include "tools/floor-render/FloorFixture.h"
#include "tools/floor-render/FloorStage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace Fenmoor::Tools::FloorRender;

const char* setting(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : fallback;
}

void floorFrame(benchmark::State& state, const char* fixturePath) {
    Tavrin::Platform::selectBackend(Tavrin::Platform::Backend::Headless);
    std::ifstream in(fixturePath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    CFloorFixture fixture;
    std::string error;
    if (!fixture.parseText(text.str(), error)) {
        state.SkipWithError(("the fixture: " + error).c_str());
        return;
    }
    CFloorStage stage;
    if (!stage.open(setting("TAVRIN_FLOOR_DATA", TAVRIN_FLOOR_DATA), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto floor = std::make_unique<CFixtureFloor>();
    if (!floor->build(fixture, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        stage.frame(*floor);
    }
    floor.reset();
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(floorFrame, busiest, setting("TAVRIN_FLOOR_FIXTURE", TAVRIN_FLOOR_FIXTURE))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(floorFrame, crowded, TAVRIN_FLOOR_FIXTURE_DIR "/crowded.floor")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return Tavrin::Bench::runBenchmarksAndCloseThreads(argc, argv);
}
