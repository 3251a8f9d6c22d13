/*
 * Set stores the flag before it signals the native event, so a thread that wakes from wait can
 * already see the flag.
 */
#include "engine/thread/Event.h"

namespace Tavrin::Thread {

void TvEvent::set() {
    m_flag.store(true, std::memory_order_release);
    m_event.set();
}

void TvEvent::reset() {
    m_flag.store(false, std::memory_order_release);
    m_event.reset();
}

TvResult TvEvent::wait(uint32_t ms) {
    return m_event.wait(ms == 0 ? Platform::kInfinite : ms) ? kResultOk : kResultFalse;
}

} // namespace Tavrin::Thread
