#pragma once

#include <cstdint>
#include <memory>

namespace Tavrin::Platform {

// The range of periods the system timer can run at, in milliseconds.
struct TimerCaps {
    uint32_t minPeriod = 0;
    uint32_t maxPeriod = 0;
};

// The system timer's resolution, in the shape of the multimedia-timer functions: ask for the
// supported periods, then raise the resolution for the life of the process and lower it
// again at exit (every begin is matched by an end with the same period).
class ITimerResolution {
public:
    virtual ~ITimerResolution() = default;
    // False when the system has no timer whose resolution can be changed.
    virtual bool getDevCaps(TimerCaps& caps) = 0;
    virtual bool beginPeriod(uint32_t periodMs) = 0;
    virtual bool endPeriod(uint32_t periodMs) = 0;
};

// The process timer-resolution service: the host's unless a test installed another.
ITimerResolution& timerResolution();
// Installs a service (null restores the host's). Returns the previous one.
std::shared_ptr<ITimerResolution> setTimerResolution(std::shared_ptr<ITimerResolution> service);

} // namespace Tavrin::Platform
