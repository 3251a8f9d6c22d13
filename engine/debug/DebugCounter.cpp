#include "engine/debug/DebugCounter.h"

namespace Tavrin::DebugTool {

bool TvDebugCounter::countUp(int32_t index, int32_t limit) {
    if (index < 0 || index >= kCounters) {
        return false;
    }
    uint32_t& counter = m_counters[static_cast<size_t>(index)];
    ++counter;
    // Compared as signed, as the limit is: a limit of 0 or below restarts at every call.
    if (static_cast<int64_t>(counter) >= limit) {
        counter = 0;
        return true;
    }
    return false;
}

bool TvDebugCounter::isZero(int32_t index) const {
    if (index < 0 || index >= kCounters) {
        return false;
    }
    return m_counters[static_cast<size_t>(index)] == 0;
}

} // namespace Tavrin::DebugTool
