#include "engine/movie/MovieClock.h"

#include "platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Theora {

namespace {
// A waiting thread looks at its stop event this often.
constexpr uint32_t kWaitSliceMs = 5;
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

void MovieClock::waitUntil(Participant participant, Point start, uint64_t dueMicros,
                           const Tavrin::Platform::Event& stop) {
    std::unique_lock lock(m_mutex);
    if (!m_stepped) {
        lock.unlock();
        // With a test clock, sleeping moves the clock itself.
        for (;;) {
            const uint64_t elapsed = elapsedMicros(start);
            if (elapsed >= dueMicros || stop.isSignalled()) {
                return;
            }
            const uint64_t remainingMs = (dueMicros - elapsed + 999u) / 1000u;
            Tavrin::Platform::sleep(static_cast<uint32_t>(std::min<uint64_t>(remainingMs, kWaitSliceMs)));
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
    while (m_steppedMicros < target && !stop.isSignalled()) {
        m_changed.wait_for(lock, std::chrono::milliseconds(kWaitSliceMs));
    }
    // Busy again until it waits for a later time or leaves: the next step waits for it.
    if (const auto again = m_participants.find(participant); again != m_participants.end()) {
        again->second.waiting = false;
    }
}

} // namespace Theora
