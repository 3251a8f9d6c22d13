#include "engine/movie/AudioRing.h"

namespace Theora {

int16_t toPcm16(float sample) {
    int value = static_cast<int>(sample * 32767.0f); // truncates toward zero
    if (value > 32767) {
        value = 32767;
    } else if (value < -32768) {
        value = -32768;
    }
    return static_cast<int16_t>(value);
}

} // namespace Theora
