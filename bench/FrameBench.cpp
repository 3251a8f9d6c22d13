// Cost of the per-frame engine work: the frame wait and the scene controller's update and draw.
#include "engine/scene/SceneController.h"
#include "engine/timer/FPSTimer.h"
#include "platform/Clock.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Tavrin;

// Time passes only by the simulated work and the timer's sleeps, so nothing really waits.
class SimulatedClock final : public Platform::IClock {
public:
    uint32_t milliseconds() override { return m_now; }
    void sleep(uint32_t ms) override { m_now += ms; }
    void advance(uint32_t ms) { m_now += ms; }

private:
    uint32_t m_now = 1000;
};

void BM_WaitFrame(benchmark::State& state) {
    auto clock = std::make_shared<SimulatedClock>();
    auto previous = Platform::setClock(clock);
    Timer::TvFPSTimer timer;
    timer.setFPS(static_cast<uint32_t>(state.range(0)));
    timer.waitFrame();
    uint32_t frame = 0;
    for (auto _ : state) {
        // Mostly on time, now and then a frame long enough to run late.
        clock->advance((++frame % 50) == 0 ? 40 : 3);
        timer.waitFrame();
        benchmark::DoNotOptimize(timer.isLate());
    }
    Platform::setClock(previous);
}
BENCHMARK(BM_WaitFrame)->Arg(60)->Arg(0);

class IdleScene : public SceneController::TvSceneBase {
public:
    bool update() override {
        benchmark::DoNotOptimize(++m_updates);
        return true;
    }

private:
    uint64_t m_updates = 0;
};

class OneSceneFactory : public SceneController::ITavrinSceneFactory {
public:
    std::shared_ptr<SceneController::TvSceneBase> create(int32_t) override {
        return std::make_shared<IdleScene>();
    }
};

void BM_SceneControllerFrame(benchmark::State& state) {
    SceneController::TvSceneController controller;
    controller.setSceneFactory(std::make_shared<OneSceneFactory>());
    controller.jumpScene(2);
    controller.update();
    for (auto _ : state) {
        benchmark::DoNotOptimize(controller.update());
        benchmark::DoNotOptimize(controller.draw());
    }
}
BENCHMARK(BM_SceneControllerFrame);

} // namespace

BENCHMARK_MAIN();
