#include "platform/Event.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace Tavrin::Platform {

// All events share one mutex: waits on several events then need no lock ordering, and
// events are signalled a few times per frame at most.
namespace {
std::mutex& eventMutex() {
    static std::mutex mutex;
    return mutex;
}

// A thread blocked in waitAny, on its own stack. Every blocked waiter is in one list, which a
// set walks for those that wait on its event: waiting takes no memory (a list of its own in each
// event had to grow), and there are only ever a few waiters, on a few events each.
struct Waiter {
    std::span<Event* const> events;
    std::condition_variable cv;
    Waiter* previous = nullptr;
    Waiter* next = nullptr;

    bool waitsOn(const Event* event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

// Guarded by the event mutex.
Waiter* g_waiters = nullptr;

// In the list while it lives; made and ended with the event mutex held.
class Listing {
public:
    explicit Listing(Waiter& waiter) : m_waiter(waiter) {
        m_waiter.next = g_waiters;
        if (g_waiters != nullptr) {
            g_waiters->previous = &m_waiter;
        }
        g_waiters = &m_waiter;
    }
    ~Listing() {
        if (m_waiter.previous != nullptr) {
            m_waiter.previous->next = m_waiter.next;
        } else {
            g_waiters = m_waiter.next;
        }
        if (m_waiter.next != nullptr) {
            m_waiter.next->previous = m_waiter.previous;
        }
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

private:
    Waiter& m_waiter;
};

} // namespace

Event::Event(Reset mode, bool initiallySet) : m_mode(mode), m_signalled(initiallySet) {}

Event::~Event() = default;

void Event::set() {
    std::lock_guard lock(eventMutex());
    m_signalled = true;
    for (Waiter* waiter = g_waiters; waiter != nullptr; waiter = waiter->next) {
        if (waiter->waitsOn(this)) {
            waiter->cv.notify_all();
        }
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
    // The first signalled event, consumed when it resets itself; -1 when none is.
    const auto takeSignalled = [events] {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i]->m_signalled) {
                if (events[i]->m_mode == Event::Reset::Auto) {
                    events[i]->m_signalled = false;
                }
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    std::unique_lock lock(eventMutex());
    Waiter waiter;
    waiter.events = events;
    std::optional<Listing> listed;
    for (;;) {
        const int signalled = takeSignalled();
        if (signalled >= 0) {
            return signalled;
        }
        if (!listed) {
            listed.emplace(waiter);
        }
        if (timeoutMs == kInfinite) {
            waiter.cv.wait(lock);
        } else if (waiter.cv.wait_until(lock, deadline) == std::cv_status::timeout) {
            // One last look: a set that raced with the timeout still counts.
            return takeSignalled();
        }
    }
}

} // namespace Tavrin::Platform
