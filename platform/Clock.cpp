#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace Tavrin::Platform {

namespace {

class SystemClock final : public IClock {
public:
    uint32_t milliseconds() override {
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    void sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

std::mutex g_clockMutex;
std::shared_ptr<IClock> g_clock;
std::atomic<IClock*> g_current{nullptr};

IClock& systemClock() {
    static SystemClock instance;
    return instance;
}

} // namespace

IClock& clock() {
    IClock* current = g_current.load(std::memory_order_acquire);
    return current ? *current : systemClock();
}

std::shared_ptr<IClock> setClock(std::shared_ptr<IClock> clock) {
    std::lock_guard lock(g_clockMutex);
    auto previous = std::move(g_clock);
    g_clock = std::move(clock);
    g_current.store(g_clock.get(), std::memory_order_release);
    return previous;
}

} // namespace Tavrin::Platform
