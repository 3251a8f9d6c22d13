#pragma once

#include "engine/thread/Singleton.h"

#include <array>
#include <cstdint>

namespace Tavrin::DebugTool {

// 32 frame counters for developer code ("every n-th frame do ..."). Not locked: counters
// are used by one thread each.
class TvDebugCounter {
public:
    static constexpr int32_t kCounters = 32;

    static TvDebugCounter* getInstance() { return System::singleton<TvDebugCounter>::getInstance(); }

    virtual ~TvDebugCounter() = default;

    // Adds 1 to the counter; when it reaches the limit it restarts at 0 and the answer is
    // true. False for an index outside the counters.
    bool countUp(int32_t index, int32_t limit);
    // Whether the counter is 0; false for an index outside the counters.
    bool isZero(int32_t index) const;

private:
    std::array<uint32_t, kCounters> m_counters{};
};

} // namespace Tavrin::DebugTool
