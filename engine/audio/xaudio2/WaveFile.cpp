/*
 * Reads the fixed fields of a PCM WAV header byte by byte, so neither the host's byte order nor
 * the buffer's alignment matters, and bounds the data size before a caller allocates from it.
 */
#include "engine/audio/xaudio2/WaveFile.h"

#include <cstring>

namespace Tavrin::AudioSystem::XAudio2 {

namespace {

uint32_t le32(const uint8_t* p) {
    // Widened before the shift: as an int, a top byte of 0x80 or more would reach the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

} // namespace

bool parseWaveHeader(std::span<const uint8_t> header, uint32_t entrySize, Platform::Audio::WaveFormat& format,
                     uint32_t& dataSize) {
    if (header.size() < kWaveHeaderSize) {
        return false;
    }
    const uint8_t* p = header.data();
    if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0 ||
        std::memcmp(p + 12, "fmt ", 4) != 0 || le32(p + 16) != 16 ||
        le16(p + 20) != Platform::Audio::kFormatPcm) {
        return false;
    }
    format = {};
    format.formatTag = le16(p + 20);
    format.channels = le16(p + 22);
    format.samplesPerSec = le32(p + 24);
    format.avgBytesPerSec = le32(p + 28);
    format.blockAlign = le16(p + 32);
    format.bitsPerSample = le16(p + 34);
    dataSize = le32(p + 40);
    // Checked before anything is sized from it.
    if (entrySize < kWaveHeaderSize || dataSize > entrySize - kWaveHeaderSize) {
        // Testing the entry size first keeps the unsigned subtraction from wrapping; an entry of
        // 1044 bytes admits at most 1000 of data.
        return false;
    }
    return true;
}

} // namespace Tavrin::AudioSystem::XAudio2
