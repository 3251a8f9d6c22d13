#pragma once

#include "platform/Event.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

namespace Theora {

// The time the movies' decoding threads are paced by. Free (the default) it is the platform's
// millisecond clock. Stepped, it stands still until its owner moves it on: the frame loop of a
// run that must give the same frames each time it is played. A step returns only once every
// playing movie has caught up with the new time (each of its threads has done what was due and
// waits for a later time, or has ended), so the picture drawn after a frame and the frame on
// which a movie ends depend on the frames alone, never on how fast the threads ran.
//
// Times are opaque points: `now` in the clock's own unit, `elapsedMicros` between two of them.
// A thread that waits on the clock takes part in it from `join` (called by whoever starts the
// thread, before it starts, so that the next step waits for it) to `leave`.
class MovieClock {
public:
    using Point = uint64_t;
    using Participant = uint64_t;

    // The process's clock.
    static MovieClock& instance();

    MovieClock() = default;
    MovieClock(const MovieClock&) = delete;
    MovieClock& operator=(const MovieClock&) = delete;

    // Changed only while no movie plays: the points taken before mean nothing after.
    void setStepped(bool stepped);
    bool isStepped() const;

    Point now() const;
    // Microseconds from `start` to `now()`; a free clock's wrap is taken into account.
    uint64_t elapsedMicros(Point start) const;

    // Stepped: moves the time on by `seconds` (in whole microseconds) and returns once every
    // participant waits for a later time or has left. Free: does nothing.
    void advance(double seconds);

    Participant join();
    void leave(Participant participant);
    // Returns once `dueMicros` have passed since `start`, or `stop` is signalled. Free: waits on
    // `stop` until the time is due (on a test clock, sleeps on it in short slices, which moves
    // it). Stepped: the participant counts as caught up while it waits here for a time still
    // to come; whoever signals `stop` calls `wake` after it.
    void waitUntil(Participant participant, Point start, uint64_t dueMicros, Tavrin::Platform::Event& stop);
    // Lets every stepped wait look at its stop event again.
    void wake();

private:
    struct State {
        bool waiting = false;
        uint64_t target = 0; // the stepped time waited for, while waiting
    };
    bool allCaughtUp() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stepped = false;
    uint64_t m_steppedMicros = 0;
    Participant m_nextParticipant = 1;
    std::map<Participant, State> m_participants;
};

} // namespace Theora
