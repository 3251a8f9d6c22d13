/*
 * Holds one sound's samples with their byte count and format; a failed allocation leaves no data
 * and a size of 0.
 */
#include "engine/audio/xaudio2/WaveContainer.h"

#include <new>

namespace Tavrin::AudioSystem::XAudio2 {

void WaveContainer::reset() {
    data.reset();
    size = 0;
    format = {};
}

bool WaveContainer::allocate(uint32_t bytes) {
    data.reset();
    size = 0;
    // A request for 0 bytes still takes one byte, so `data` is set while `size` stays 0.
    std::shared_ptr<uint8_t[]> array(new (std::nothrow) uint8_t[bytes == 0 ? 1 : bytes]());
    if (!array) {
        return false;
    }
    data = std::move(array);
    size = bytes;
    return true;
}

void WaveContainer::setPcmFormat(uint32_t rate, uint16_t channels, uint16_t bits) {
    format = Platform::Audio::WaveFormat::pcm(rate, channels, bits);
}

} // namespace Tavrin::AudioSystem::XAudio2
