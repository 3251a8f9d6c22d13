#include "game/data/game/PlayTime.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace Fenmoor {

std::string formatPlayTime(float seconds) {
    // A stored record may hold any float; the hours of the largest finite one still fit.
    const int64_t total = std::isfinite(seconds) && seconds > 0.0f ? static_cast<int64_t>(seconds) : 0;
    const int64_t hours = total / 3600;
    const int64_t minutes = (total - 3600 * hours) / 60;
    const int64_t rest = total - 60 * (total / 60);
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(rest));
    return text;
}

} // namespace Fenmoor
