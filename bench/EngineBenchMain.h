#pragma once
// The main of a benchmark whose engine objects start the thread manager: it runs the benchmarks,
// then closes the manager as the engine's own main does, so that its check for a main thread
// left open stays quiet.
#include "engine/thread/Singleton.h"
#include "engine/thread/ThreadManager.h"

#include <benchmark/benchmark.h>

namespace Tavrin::Bench {

inline int runBenchmarksAndCloseThreads(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    using Tavrin::Thread::TvThreadManager;
    if (Tavrin::System::singleton<TvThreadManager>::exists()) {
        TvThreadManager::getInstance()->endMainThread();
    }
    return 0;
}

} // namespace Tavrin::Bench
