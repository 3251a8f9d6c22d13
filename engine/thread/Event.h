#pragma once

#include "engine/system/Result.h"
#include "platform/Event.h"

#include <atomic>
#include <cstdint>

namespace Tavrin::Thread {

// An auto-reset event with a flag that tells whether it was set since the last reset. A
// successful wait consumes the signal but leaves the flag set.
class TvEvent {
public:
    TvEvent() = default;
    virtual ~TvEvent() = default;
    TvEvent(const TvEvent&) = delete;
    TvEvent& operator=(const TvEvent&) = delete;

    void set();
    void reset();
    bool isSet() const { return m_flag.load(std::memory_order_acquire); }

    // Waits up to ms milliseconds (0: no limit). kResultOk when signalled, kResultFalse when
    // the time ran out.
    TvResult wait(uint32_t ms);

    Platform::Event& native() { return m_event; }

private:
    Platform::Event m_event{Platform::Event::Reset::Auto};
    std::atomic<bool> m_flag{false};
};

} // namespace Tavrin::Thread
