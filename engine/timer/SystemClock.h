#pragma once

#include "platform/TimerResolution.h"

#include <cstdint>

namespace Tavrin::Timer {

// Decides once per process which millisecond clock the engine reads and raises the system
// timer resolution for the life of the process when the system allows a period below 10 ms.
// Reached through `System::singleton<TvSystemClock>`, created by the first time query.
class TvSystemClock {
public:
    TvSystemClock();
    ~TvSystemClock();
    TvSystemClock(const TvSystemClock&) = delete;
    TvSystemClock& operator=(const TvSystemClock&) = delete;

    // The engine clock: milliseconds in unsigned 32 bits, wrapping at 2^32, so every
    // difference of two readings is taken in unsigned arithmetic. Creates the singleton on
    // first use.
    static uint32_t getTime();

    bool isHighResolution() const { return m_bHighResolution; }
    const Platform::TimerCaps& getTimeCaps() const { return m_timeCaps; }

private:
    Platform::TimerCaps m_timeCaps;
    bool m_bHighResolution = false;
};

} // namespace Tavrin::Timer
