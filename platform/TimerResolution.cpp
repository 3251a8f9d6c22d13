#include "platform/TimerResolution.h"

#include "platform/ServiceSlot.h"

#include <atomic>

namespace Tavrin::Platform {

namespace {

// The host's clock and sleep (steady clock, nanosleep) already work to the millisecond, so
// the finest period is always available and raising it changes nothing; only the balance of
// begin and end calls is checked.
class HostTimerResolution final : public ITimerResolution {
public:
    bool getDevCaps(TimerCaps& caps) override {
        caps.minPeriod = 1;
        caps.maxPeriod = 1000000;
        return true;
    }
    bool beginPeriod(uint32_t periodMs) override {
        if (periodMs < 1) {
            return false;
        }
        m_active.fetch_add(1);
        return true;
    }
    bool endPeriod(uint32_t periodMs) override {
        if (periodMs < 1) {
            return false;
        }
        int active = m_active.load();
        while (active > 0 && !m_active.compare_exchange_weak(active, active - 1)) {
        }
        return active > 0;
    }

private:
    std::atomic<int> m_active{0};
};

ServiceSlot<ITimerResolution> g_service;

// Never destroyed: the clock singleton lowers the period again during exit, after the
// function-local statics created later than it are gone.
ITimerResolution& hostService() {
    static HostTimerResolution* instance = new HostTimerResolution;
    return *instance;
}

} // namespace

ITimerResolution& timerResolution() {
    ITimerResolution* current = g_service.get();
    return current ? *current : hostService();
}

std::shared_ptr<ITimerResolution> setTimerResolution(std::shared_ptr<ITimerResolution> service) {
    return g_service.set(std::move(service));
}

} // namespace Tavrin::Platform
