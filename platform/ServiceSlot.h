#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace Tavrin::Platform {

// The place of a replaceable process-wide service (the clock, the timer resolution, the
// script readers, the log capture, the script error handler, ...): tests install a fake, the
// program keeps the default. Reading is one atomic load; installing takes a lock and hands back
// the previous service, so a test can put it back. Constant-initialized, so a slot at namespace
// scope exists before any static constructor may use it.
//
// A slot may be given a default maker: while the slot is empty, the first reader creates the
// default under the lock and keeps it there (one default however many threads ask at once;
// emptying the slot lets the next reader create a fresh one). The maker runs under the lock,
// so it must not read the slot itself.
//
// A slot may also hold a plain value such as a std::function (a hook rather than an object):
// `exchange` installs a copy and hands back the previous value, an empty function empties the
// slot, and `share` keeps the function alive while a caller runs it on another thread.
template <typename T> class ServiceSlot {
public:
    using DefaultMaker = std::shared_ptr<T> (*)();

    constexpr ServiceSlot() = default;
    constexpr explicit ServiceSlot(DefaultMaker makeDefault) : m_makeDefault(makeDefault) {}
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

    // The installed service (the default when the slot has a maker), or null. The caller does
    // not share ownership: whoever replaces the service keeps the previous one alive while it
    // may still be in use.
    T* get() const {
        T* current = m_current.load(std::memory_order_acquire);
        if (current != nullptr || m_makeDefault == nullptr) {
            return current;
        }
        return share().get();
    }
    // The installed service (the default when the slot has a maker) with a share of its
    // ownership, or null.
    std::shared_ptr<T> share() const {
        std::lock_guard lock(m_mutex);
        if (!m_service && m_makeDefault != nullptr) {
            m_service = m_makeDefault();
            m_current.store(m_service.get(), std::memory_order_release);
        }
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
    // For a slot of a value: installs a copy of `value` (an empty value empties the slot) and
    // returns a copy of the previous value, or an empty one. A copy, because a reader on
    // another thread may still be running the previous one.
    T exchange(T value) requires std::is_constructible_v<bool, const T&> {
        std::shared_ptr<T> previous = set(value ? std::make_shared<T>(std::move(value)) : nullptr);
        return previous ? *previous : T();
    }

private:
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<T> m_service;
    mutable std::atomic<T*> m_current{nullptr};
    DefaultMaker m_makeDefault = nullptr;
};

} // namespace Tavrin::Platform
