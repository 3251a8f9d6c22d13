#include "engine/movie/MovieClock.h"

#include "platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Theora {

namespace {
// On a test clock a waiting thread sleeps in slices this long, each moving the clock.
constexpr uint32_t kTestClockSliceMs = 5;
} // namespace

MovieClock& MovieClock::instance() {
    static MovieClock clock;
    return clock;
}

void MovieClock::setStepped(bool stepped) {
    std::lock_guard lock(m_mutex);
    m_stepped = stepped;
}

bool MovieClock::isStepped() const {
    std::lock_guard lock(m_mutex);
    return m_stepped;
}

MovieClock::Point MovieClock::now() const {
    std::lock_guard lock(m_mutex);
    return m_stepped ? m_steppedMicros : Tavrin::Platform::milliseconds();
}

uint64_t MovieClock::elapsedMicros(Point start) const {
    std::lock_guard lock(m_mutex);
    if (m_stepped) {
        return m_steppedMicros >= start ? m_steppedMicros - start : 0;
    }
    // The platform clock wraps at 2^32 ms: the difference is taken in its own width.
    const uint32_t ms = Tavrin::Platform::milliseconds() - static_cast<uint32_t>(start);
    return static_cast<uint64_t>(ms) * 1000u;
}

bool MovieClock::allCaughtUp() const {
    return std::all_of(m_participants.begin(), m_participants.end(), [this](const auto& entry) {
        return entry.second.waiting && entry.second.target > m_steppedMicros;
    });
}

void MovieClock::advance(double seconds) {
    std::unique_lock lock(m_mutex);
    if (!m_stepped) {
        return;
    }
    m_steppedMicros += static_cast<uint64_t>(std::llround(std::max(seconds, 0.0) * 1e6));
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return allCaughtUp(); });
}

MovieClock::Participant MovieClock::join() {
    std::lock_guard lock(m_mutex);
    const Participant participant = m_nextParticipant++;
    m_participants.emplace(participant, State{});
    return participant;
}

void MovieClock::leave(Participant participant) {
    std::lock_guard lock(m_mutex);
    m_participants.erase(participant);
    m_changed.notify_all();
}

void MovieClock::wake() {
    // Taken so that a waiter is either before its look at the stop event or inside its wait.
    std::lock_guard lock(m_mutex);
    m_changed.notify_all();
}

void MovieClock::waitUntil(Participant participant, Point start, uint64_t dueMicros,
                           Tavrin::Platform::Event& stop) {
    std::unique_lock lock(m_mutex);
    if (!m_stepped) {
        lock.unlock();
        // The system clock runs on its own: the thread sleeps on its stop event until the time
        // is due, waking once. A test clock moves only when slept on.
        const bool systemClock = Tavrin::Platform::isSystemClock();
        for (;;) {
            const uint64_t elapsed = elapsedMicros(start);
            if (elapsed >= dueMicros || stop.isSignalled()) {
                return;
            }
            const uint64_t remainingMs = (dueMicros - elapsed + 999u) / 1000u;
            if (systemClock) {
                stop.wait(static_cast<uint32_t>(std::min<uint64_t>(remainingMs, UINT32_MAX - 1)));
            } else {
                Tavrin::Platform::sleep(
                    static_cast<uint32_t>(std::min<uint64_t>(remainingMs, kTestClockSliceMs)));
            }
        }
    }
    const uint64_t target = start + dueMicros;
    const auto found = m_participants.find(participant);
    if (found == m_participants.end()) {
        return;
    }
    found->second.waiting = true;
    found->second.target = target;
    m_changed.notify_all();
    // Woken by each step and by `wake` after a stop.
    m_changed.wait(lock, [&] { return m_steppedMicros >= target || stop.isSignalled(); });
    // Busy again until it waits for a later time or leaves: the next step waits for it.
    if (const auto again = m_participants.find(participant); again != m_participants.end()) {
        again->second.waiting = false;
    }
}

} // namespace Theora
