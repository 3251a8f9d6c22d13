#pragma once

#include <cstdint>
#include <memory>

namespace Tavrin::Platform {

// The millisecond clock and sleep that frame timing and timeouts use. Like the Windows
// multimedia timer, `milliseconds` wraps at 2^32. Replaceable so tests run frame-exact
// without waiting.
class IClock {
public:
    virtual ~IClock() = default;
    virtual uint32_t milliseconds() = 0;
    virtual void sleep(uint32_t ms) = 0;
};

// The process clock: the steady system clock unless a test installed another.
IClock& clock();
// Whether the process clock is the steady system clock (no test clock installed): a wait on
// it may sleep on an event with a timeout instead of sleeping on the clock.
bool isSystemClock();
// Installs a clock (null restores the system clock). Returns the previous one.
std::shared_ptr<IClock> setClock(std::shared_ptr<IClock> clock);

inline uint32_t milliseconds() {
    return clock().milliseconds();
}
inline void sleep(uint32_t ms) {
    clock().sleep(ms);
}

} // namespace Tavrin::Platform
