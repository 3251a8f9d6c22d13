#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Tools::SoundGen {

// A canonical 44-byte-header PCM WAV file ("RIFF", "WAVE", a 16-byte "fmt " chunk, then
// "data") holding `pcm` as it is.
std::vector<uint8_t> makeWav(const std::vector<uint8_t>& pcm, uint32_t rate, uint16_t channels,
                             uint16_t bits);
// The same for 16-bit samples, interleaved.
std::vector<uint8_t> makeWav(const std::vector<int16_t>& samples, uint32_t rate, uint16_t channels);

// An Ogg Vorbis file of the interleaved 16-bit samples, with the given user comments
// ("KEY=value", e.g. "LOOP_START=12.5") in that order. Empty on an encoder failure.
std::vector<uint8_t> makeOggVorbis(const std::vector<int16_t>& samples, uint32_t rate, uint16_t channels,
                                   const std::vector<std::string>& comments, float quality = 0.4f);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace Tavrin::Tools::SoundGen
