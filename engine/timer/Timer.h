#pragma once

#include <cstdint>

namespace Tavrin::Timer {

// A millisecond stopwatch on the engine clock.
class ITimer {
public:
    // Starts again from now (any pause is dropped); returns the new start time.
    virtual uint32_t restart() = 0;
    // Milliseconds since the start, paused spans excluded; 0 when never started.
    virtual uint32_t elapsed() const = 0;
    // Sets the start time (any pause is dropped).
    virtual void set(uint32_t time) = 0;
    // Pauses may nest: the timer runs again after as many `resume` as `pause`.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual ~ITimer() = default;
    // The engine clock now.
    virtual uint32_t getTime() const = 0;
};

// A plain stopwatch with nested pause. Used by one thread.
class TvTimer : public ITimer {
public:
    // The start time of a timer that was never started.
    static constexpr uint32_t kNotStarted = 0xFFFFFFFFu;

    TvTimer() = default;

    uint32_t restart() override;
    uint32_t elapsed() const override;
    void set(uint32_t time) override;
    void pause() override;
    void resume() override;
    uint32_t getTime() const override;

    bool isPaused() const { return m_nPauseCount >= 1; }

private:
    uint32_t m_startTime = kNotStarted;
    uint32_t m_pauseStartTime = 0;
    int32_t m_nPauseCount = 0;
};

} // namespace Tavrin::Timer
