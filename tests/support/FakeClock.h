#pragma once

#include "platform/Clock.h"

#include <atomic>
#include <memory>

namespace Tavrin::Test {

// A clock that only moves when told to (or when somebody sleeps on it), installed for the
// life of the object.
class FakeClock final : public Platform::IClock {
public:
    explicit FakeClock(uint32_t start = 0) : m_now(start) {}
    uint32_t milliseconds() override { return m_now.load(); }
    void sleep(uint32_t ms) override { m_now.fetch_add(ms); }
    void advance(uint32_t ms) { m_now.fetch_add(ms); }
    void set(uint32_t ms) { m_now.store(ms); }

private:
    std::atomic<uint32_t> m_now;
};

// Installs a FakeClock for a scope and restores the previous clock at its end.
class ScopedFakeClock {
public:
    explicit ScopedFakeClock(uint32_t start = 0)
        : m_clock(std::make_shared<FakeClock>(start)), m_previous(Platform::setClock(m_clock)) {}
    ~ScopedFakeClock() { Platform::setClock(m_previous); }
    FakeClock& operator*() { return *m_clock; }
    FakeClock* operator->() { return m_clock.get(); }

private:
    std::shared_ptr<FakeClock> m_clock;
    std::shared_ptr<Platform::IClock> m_previous;
};

} // namespace Tavrin::Test
