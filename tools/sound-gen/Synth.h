#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Tools::SoundGen {

// Interleaved 16-bit samples and what the file made of them carries.
struct Sound {
    std::vector<int16_t> samples;
    uint32_t rate = 44100;
    uint16_t channels = 1;
    bool ogg = false;                  // false: canonical WAV
    std::vector<std::string> comments; // Ogg user comments
};

// A sine tone with short fades at both ends, the same on every channel.
std::vector<int16_t> sineTone(double frequency, double seconds, uint32_t rate, uint16_t channels,
                              double amplitude = 0.5);

// The game's own sounds: "se000".."se004" (system sounds), "jg000".."jg006" (jingles) and
// "bgm000".."bgm002" (looping music whose loop starts after a short introduction: the dungeon,
// a shop, a monster house).
std::vector<std::string> presetNames();
bool synthesizePreset(const std::string& name, Sound& sound);

} // namespace Tavrin::Tools::SoundGen
