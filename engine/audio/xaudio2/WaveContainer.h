#pragma once

#include "platform/audio/VoiceEngine.h"

#include <cstdint>
#include <memory>

namespace Tavrin::AudioSystem::XAudio2 {

// Sound data and its format, shared by the bank and the sources that play it.
class WaveContainer {
public:
    void reset();
    // A new zeroed array of `size` bytes; false (and nothing kept) when it cannot be had.
    bool allocate(uint32_t size);
    void setPcmFormat(uint32_t rate, uint16_t channels, uint16_t bits);

    std::shared_ptr<uint8_t[]> data;
    uint32_t size = 0;
    Platform::Audio::WaveFormat format;
};

} // namespace Tavrin::AudioSystem::XAudio2
