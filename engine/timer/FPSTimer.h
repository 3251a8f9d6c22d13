#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace Tavrin::Timer {

// Paces the game thread on a fixed schedule of whole milliseconds. Once per frame `waitFrame`
// sleeps away the rest of the frame; a frame that ran long is caught up by running the next
// frames back to back, not forgotten. While the loop is two frames or more behind the timer
// is "late" (for at most 250 ms at a stretch), which tells the frame loop to skip drawing.
//
// The timer belongs to the game thread. `reset` may be called from any thread: it only
// raises a request that the next `waitFrame` applies first, and until then the last
// duration, the late flag and the measured rate read as if the reset had happened.
class TvFPSTimer {
public:
    static constexpr uint32_t kDefaultFPS = 60;
    static constexpr size_t kRingSize = 16;
    // The longest stretch of frames not drawn while catching up.
    static constexpr uint32_t kMaxLateMs = 250;

    TvFPSTimer();
    virtual ~TvFPSTimer();
    TvFPSTimer(const TvFPSTimer&) = delete;
    TvFPSTimer& operator=(const TvFPSTimer&) = delete;

    // A target of 0 leaves the timer unpaced: `waitFrame` then only measures.
    void setFPS(uint32_t fps);
    // Starts a new schedule: the next `waitFrame` neither sleeps nor counts lateness, and the
    // last frame duration reads 0 until the frame after it.
    void reset();
    // Called once per frame, between the update and the drawing.
    void waitFrame();

    uint32_t getFPS() const { return m_nTargetFPS; }
    // Milliseconds per frame in 16.16 fixed point.
    uint32_t getFrameInterval() const { return m_nFrameInterval; }
    // Duration of the last frame in milliseconds (the frame loop's update step).
    uint32_t getLastFrameDuration() const { return resetPending() ? 0 : m_nLastDuration; }
    bool isLate() const { return resetPending() ? false : m_bLate; }
    // Frames counted in the last full second.
    uint32_t getMeasuredFPS() const { return resetPending() ? 0 : m_nMeasuredFPS; }
    // Frames the frame loop was allowed to draw in the last full second.
    uint32_t getDrawableFPS() const { return m_nMeasuredDrawableFPS; }
    // Work time of the recent frames: from the end of one `waitFrame` to the start of the
    // next, the oldest entry at the next write position.
    const std::array<uint32_t, kRingSize>& getFrameWorkTimes() const { return m_frameWorkTimes; }

private:
    bool resetPending() const { return m_resetRequested.load(std::memory_order_acquire); }
    void applyReset();

    uint32_t m_nTargetFPS;
    uint32_t m_nFrameInterval;
    uint32_t m_nAccumulator = 0;
    uint32_t m_nLastFrameClock = 0; // clock value when `waitFrame` last finished
    uint32_t m_nScheduleBase = 0;   // clock value at which the current frame was due
    uint32_t m_nLastDuration = 0;
    std::array<uint32_t, kRingSize> m_frameWorkTimes{};
    uint32_t m_nRingIndex = 0;
    uint32_t m_nFrameCount = 0;
    uint32_t m_nMeasuredFPS;
    uint32_t m_nDrawableCount = 0;
    uint32_t m_nMeasuredDrawableFPS;
    bool m_bLate = false;
    uint32_t m_nLateStart = 0;
    uint32_t m_nNextSecond = 0; // 0: not measuring yet
    bool m_bSecondEnded = false;
    // Kept apart from the base because any clock value, 0 included, can be a frame's due
    // time once the clock wraps.
    bool m_bScheduled = false;
    std::atomic<bool> m_resetRequested{false};
};

} // namespace Tavrin::Timer
