/*
 * Measures elapsed milliseconds by subtracting a stored start time from the engine clock. A pause
 * freezes the reading at the moment it began, and the resume that ends the outermost pause moves
 * the start forward by the paused span.
 */
#include "engine/timer/Timer.h"

#include "engine/timer/SystemClock.h"

namespace Tavrin::Timer {

uint32_t TvTimer::restart() {
    m_startTime = TvSystemClock::getTime();
    m_nPauseCount = 0;
    return m_startTime;
}

uint32_t TvTimer::elapsed() const {
    if (m_startTime == kNotStarted) {
        return 0;
    }
    if (m_nPauseCount >= 1) {
        return m_pauseStartTime - m_startTime;
    }
    return TvSystemClock::getTime() - m_startTime;
}

void TvTimer::set(uint32_t time) {
    m_startTime = time;
    m_nPauseCount = 0;
}

void TvTimer::pause() {
    if (++m_nPauseCount == 1) {
        m_pauseStartTime = TvSystemClock::getTime();
    }
}

void TvTimer::resume() {
    if (m_nPauseCount < 1) {
        return;
    }
    // The paused span no longer counts; a timer that was never started stays so.
    if (--m_nPauseCount == 0 && m_startTime != kNotStarted) {
        // Started at 100, paused at 150, resumed at 400: the start becomes 350, so elapsed goes on
        // from 50.
        m_startTime += TvSystemClock::getTime() - m_pauseStartTime;
    }
}

uint32_t TvTimer::getTime() const {
    return TvSystemClock::getTime();
}

} // namespace Tavrin::Timer
