#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Tavrin::Tools::BmfontGen {

// An 8-bit RGBA image, rows top to bottom.
struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes
};

// The PNG encoding of the image (colour type 6, no interlace, deflated with zlib).
std::vector<uint8_t> encodePng(const RgbaImage& image);

// Writes the image as a PNG file; false when the file cannot be written.
bool writePng(const std::filesystem::path& path, const RgbaImage& image);

} // namespace Tavrin::Tools::BmfontGen
