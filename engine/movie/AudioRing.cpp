#include "engine/movie/AudioRing.h"

#include <cmath>

namespace Theora {

int16_t toPcm16(float sample) {
    // Clamped while still a float: a damaged stream can decode to NaN or to values far out of
    // range, and converting those to an integer first is undefined.
    const float scaled = sample * 32767.0f;
    if (std::isnan(scaled)) {
        return 0;
    }
    if (scaled >= 32767.0f) {
        return 32767;
    }
    if (scaled <= -32768.0f) {
        return -32768;
    }
    return static_cast<int16_t>(scaled); // truncates toward zero
}

} // namespace Theora
