#pragma once

#include "platform/audio/VoiceEngine.h"

#include <cstdint>
#include <span>

namespace Tavrin::AudioSystem::XAudio2 {

inline constexpr uint32_t kWaveHeaderSize = 44;

// Checks a canonical 44-byte PCM WAV header: "RIFF", "WAVE", "fmt " with a chunk size of
// exactly 16, format tag 1; the tag of the data chunk is not checked. Gives the format and
// the data size. Any other layout (extra chunks, an 18-byte fmt chunk, compressed data) is
// refused, and so is a data size larger than what follows the header in an entry of
// `entrySize` bytes.
bool parseWaveHeader(std::span<const uint8_t> header, uint32_t entrySize, Platform::Audio::WaveFormat& format,
                     uint32_t& dataSize);

} // namespace Tavrin::AudioSystem::XAudio2
