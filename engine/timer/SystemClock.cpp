#include "engine/timer/SystemClock.h"

#include "engine/thread/Singleton.h"
#include "platform/Clock.h"

namespace Tavrin::Timer {

namespace {
// A system whose finest period is this coarse gains nothing from raising it.
constexpr uint32_t kCoarsePeriodMs = 10;
} // namespace

TvSystemClock::TvSystemClock() {
    auto& resolution = Platform::timerResolution();
    if (!resolution.getDevCaps(m_timeCaps)) {
        m_timeCaps = {};
        m_bHighResolution = false;
        return;
    }
    if (m_timeCaps.minPeriod < kCoarsePeriodMs) {
        m_bHighResolution = true;
        resolution.beginPeriod(m_timeCaps.minPeriod);
    }
}

TvSystemClock::~TvSystemClock() {
    if (m_bHighResolution) {
        Platform::timerResolution().endPeriod(m_timeCaps.minPeriod);
    }
}

uint32_t TvSystemClock::getTime() {
    System::singleton<TvSystemClock>::createInstance();
    // Both the fine and the coarse clock of the host are the platform's millisecond clock;
    // the resolution only decides how finely sleeps end.
    return Platform::milliseconds();
}

} // namespace Tavrin::Timer
