#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace Tavrin::Platform {

// The place of a replaceable process-wide service (the clock, the timer resolution, the
// script readers, ...): tests install a fake, the program keeps the default. Reading is one
// atomic load; installing takes a lock and hands back the previous service, so a test can
// put it back. Constant-initialized, so a slot at namespace scope exists before any static
// constructor may use it.
template <typename T> class ServiceSlot {
public:
    constexpr ServiceSlot() = default;
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    // The installed service, or null. The caller does not share ownership: whoever replaces
    // the service keeps the previous one alive while it may still be in use.
    T* get() const { return m_current.load(std::memory_order_acquire); }
    // The installed service with a share of its ownership, or null.
    std::shared_ptr<T> share() const {
        std::lock_guard lock(m_mutex);
        return m_service;
    }
    // Installs `service` (null empties the slot) and returns the previous one.
    std::shared_ptr<T> set(std::shared_ptr<T> service) {
        std::lock_guard lock(m_mutex);
        std::shared_ptr<T> previous = std::move(m_service);
        m_service = std::move(service);
        m_current.store(m_service.get(), std::memory_order_release);
        return previous;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<T> m_service;
    std::atomic<T*> m_current{nullptr};
};

} // namespace Tavrin::Platform
