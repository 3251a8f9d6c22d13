#pragma once

#include "platform/Clock.h"

#include <cstdint>

namespace Tavrin::DebugTool {

// Milliseconds since `start`, on the process clock (wrapping like it).
class TvStopwatch {
public:
    void start() { m_start = Platform::milliseconds(); }
    uint32_t getElapsed() const { return Platform::milliseconds() - m_start; }

private:
    uint32_t m_start = 0;
};

} // namespace Tavrin::DebugTool
