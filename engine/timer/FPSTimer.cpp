#include "engine/timer/FPSTimer.h"

#include "engine/timer/SystemClock.h"
#include "platform/Clock.h"

namespace Tavrin::Timer {

namespace {

constexpr uint32_t kOneMs = 65536; // 1 ms in 16.16 fixed point
constexpr uint32_t kOneSecondMs = 1000;

uint32_t intervalFor(uint32_t fps) {
    return fps == 0 ? 0 : (kOneSecondMs * kOneMs) / fps;
}

// True when the clock value `now` is at or past `due`, across the 2^32 wrap too.
bool reached(uint32_t now, uint32_t due) {
    return static_cast<int32_t>(now - due) >= 0;
}

} // namespace

TvFPSTimer::TvFPSTimer()
    : m_nTargetFPS(kDefaultFPS), m_nFrameInterval(intervalFor(kDefaultFPS)), m_nMeasuredFPS(kDefaultFPS),
      m_nMeasuredDrawableFPS(kDefaultFPS) {}

TvFPSTimer::~TvFPSTimer() = default;

void TvFPSTimer::setFPS(uint32_t fps) {
    m_resetRequested.store(false, std::memory_order_release);
    m_nTargetFPS = fps;
    m_nFrameInterval = intervalFor(fps);
    m_nAccumulator = 0;
    m_nLastFrameClock = 0;
    m_nScheduleBase = 0;
    m_bScheduled = false;
    m_nLastDuration = 0;
    m_nLateStart = 0;
    m_nNextSecond = 0;
    m_frameWorkTimes.fill(0);
    m_nRingIndex = 0;
    m_nDrawableCount = 0;
    m_bLate = false;
    m_nMeasuredFPS = fps;
    m_nMeasuredDrawableFPS = fps;
}

void TvFPSTimer::reset() {
    // Only the request is written here: the game thread may be inside `waitFrame`.
    m_resetRequested.store(true, std::memory_order_release);
}

void TvFPSTimer::applyReset() {
    m_nAccumulator = 0;
    m_nLastFrameClock = 0;
    m_nScheduleBase = 0;
    m_bScheduled = false;
    m_nLastDuration = 0;
    m_frameWorkTimes.fill(0);
    m_nRingIndex = 0;
    m_nMeasuredFPS = 0;
    m_nDrawableCount = 0;
    m_bLate = false;
}

void TvFPSTimer::waitFrame() {
    if (m_resetRequested.exchange(false, std::memory_order_acq_rel)) {
        applyReset();
    }
    const uint32_t now = TvSystemClock::getTime();

    // Frame-rate measurement, one second at a time.
    if (m_nNextSecond == 0 || reached(now, m_nNextSecond)) {
        m_nNextSecond = (m_nNextSecond == 0) ? now + kOneSecondMs : m_nNextSecond + kOneSecondMs;
        m_bSecondEnded = true;
    } else {
        m_bSecondEnded = false;
    }
    ++m_nFrameCount;
    ++m_nDrawableCount;
    if (m_bSecondEnded) {
        m_nMeasuredFPS = m_nFrameCount;
        m_nMeasuredDrawableFPS = m_nDrawableCount;
        m_nFrameCount = 0;
        m_nDrawableCount = 0;
    }

    m_frameWorkTimes[m_nRingIndex] = now - m_nLastFrameClock;
    m_nRingIndex = (m_nRingIndex + 1) % kRingSize;

    if (m_nTargetFPS == 0) {
        m_nLastDuration = TvSystemClock::getTime() - m_nLastFrameClock;
        m_nLastFrameClock = now;
        return;
    }

    // Whole milliseconds of this frame; the fraction carries to the next one.
    m_nAccumulator = (m_nAccumulator % kOneMs) + m_nFrameInterval;
    const uint32_t wait = m_nAccumulator / kOneMs;

    if (!m_bScheduled) {
        // This frame only starts the schedule.
        m_bScheduled = true;
        m_nScheduleBase = now;
        m_nLastFrameClock = now;
        return;
    }

    // A clock that stepped back behind the due time counts as exactly on time.
    const uint32_t elapsed = reached(now, m_nScheduleBase) ? now - m_nScheduleBase : 0;

    if (wait > elapsed) {
        m_bLate = false;
        Platform::sleep(wait - elapsed);
        m_nLastDuration = TvSystemClock::getTime() - m_nLastFrameClock;
        m_nScheduleBase += wait;
        m_nLastFrameClock = TvSystemClock::getTime();
        return;
    }

    // Behind schedule: no sleep; the base still moves by one frame, so the following frames
    // run back to back until the schedule is met again.
    if (elapsed >= 2 * wait) {
        if (!m_bLate) {
            m_nLateStart = now;
            m_bLate = true;
        }
    } else {
        m_bLate = false;
    }
    if (m_bLate) {
        if (now - m_nLateStart >= kMaxLateMs) {
            m_bLate = false; // let one frame through for drawing
        } else {
            --m_nDrawableCount;
        }
    }
    m_nLastDuration = TvSystemClock::getTime() - m_nLastFrameClock;
    m_nScheduleBase += wait;
    m_nLastFrameClock = now;
}

} // namespace Tavrin::Timer
