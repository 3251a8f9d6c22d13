#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tavrin::Tools {

// What to encode: a Theora picture sequence (4:2:0) and, optionally, one Vorbis stream,
// interleaved by time in one Ogg file.
struct MovieDescription {
    int width = 64;
    int height = 48;
    int fps = 30;
    int frames = 30;
    // The Theora encoder's quality, 0 to 63: higher keeps gentle gradients from breaking into
    // flat blocks, at the cost of size.
    int quality = 48;
    // 0xRRGGBB of a pixel of a frame.
    std::function<uint32_t(int frame, int x, int y)> pixel;
    bool audio = false;
    int channels = 2;
    int sampleRate = 44100;
    // A sample in -1..1 of a channel at a sample-frame index.
    std::function<float(int channel, int64_t frame)> sample;
};

// Encodes the movie into `out`; false (with `error` set) when an encoder refuses the description.
bool writeMovie(const MovieDescription& description, std::vector<uint8_t>& out, std::string* error = nullptr);
bool writeMovieFile(const MovieDescription& description, const std::string& path,
                    std::string* error = nullptr);

// BT.601 studio-range RGB -> Y, Cb, Cr (what the player's tables turn back into RGB).
void rgbToYuv(uint32_t rgb, uint8_t& y, uint8_t& u, uint8_t& v);

} // namespace Tavrin::Tools
