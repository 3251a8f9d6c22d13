#include "platform/Event.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Tavrin::Platform {

// All events share one mutex: waits on several events then need no lock ordering, and
// events are signalled a few times per frame at most.
namespace {
std::mutex& eventMutex() {
    static std::mutex mutex;
    return mutex;
}
} // namespace

struct Event::Waiter {
    std::condition_variable cv;
};

Event::Event(Reset mode, bool initiallySet) : m_mode(mode), m_signalled(initiallySet) {}

Event::~Event() = default;

void Event::set() {
    std::lock_guard lock(eventMutex());
    m_signalled = true;
    for (Waiter* waiter : m_waiters) {
        waiter->cv.notify_all();
    }
}

void Event::reset() {
    std::lock_guard lock(eventMutex());
    m_signalled = false;
}

bool Event::isSignalled() const {
    std::lock_guard lock(eventMutex());
    return m_signalled;
}

bool Event::wait(uint32_t timeoutMs) {
    return waitAny({this}, timeoutMs) == 0;
}

int waitAny(std::span<Event* const> events, uint32_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(eventMutex());
    Event::Waiter waiter;
    bool registered = false;
    int result = -1;
    for (;;) {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i]->m_signalled) {
                if (events[i]->m_mode == Event::Reset::Auto) {
                    events[i]->m_signalled = false;
                }
                result = static_cast<int>(i);
                break;
            }
        }
        if (result >= 0) {
            break;
        }
        if (!registered) {
            for (Event* event : events) {
                event->m_waiters.push_back(&waiter);
            }
            registered = true;
        }
        if (timeoutMs == kInfinite) {
            waiter.cv.wait(lock);
        } else if (waiter.cv.wait_until(lock, deadline) == std::cv_status::timeout) {
            // One last look: a set that raced with the timeout still counts.
            for (size_t i = 0; i < events.size(); ++i) {
                if (events[i]->m_signalled) {
                    if (events[i]->m_mode == Event::Reset::Auto) {
                        events[i]->m_signalled = false;
                    }
                    result = static_cast<int>(i);
                    break;
                }
            }
            break;
        }
    }
    if (registered) {
        for (Event* event : events) {
            auto& list = event->m_waiters;
            list.erase(std::remove(list.begin(), list.end(), &waiter), list.end());
        }
    }
    return result;
}

} // namespace Tavrin::Platform
