/*
 * Chooses the process clock: an installed clock answers when the slot holds one, and otherwise a
 * steady-clock fallback does, built on first use.
 */
#include "platform/Clock.h"

#include "platform/ServiceSlot.h"

#include <chrono>
#include <thread>

namespace Tavrin::Platform {

namespace {

class SystemClock final : public IClock {
public:
    uint32_t milliseconds() override {
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        // The cast keeps the low 32 bits, so 4,294,967,301 ms reads as 5; unsigned differences
        // stay right across the wrap.
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    void sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

ServiceSlot<IClock> g_clock;

IClock& systemClock() {
    static SystemClock instance;
    return instance;
}

} // namespace

IClock& clock() {
    IClock* current = g_clock.get();
    return current ? *current : systemClock();
}

bool isSystemClock() {
    return g_clock.get() == nullptr;
}

std::shared_ptr<IClock> setClock(std::shared_ptr<IClock> clock) {
    return g_clock.set(std::move(clock));
}

} // namespace Tavrin::Platform
