#pragma once

#include "tools/bmfont-gen/PngWriter.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Tavrin::Tools::TextureGen {

// The TGA encoding of the image: uncompressed true colour, 32 bits (BGRA), rows top to
// bottom, no image ID or colour map.
std::vector<uint8_t> encodeTga(const BmfontGen::RgbaImage& image);

// Writes the image as a TGA file; false when the file cannot be written.
bool writeTga(const std::filesystem::path& path, const BmfontGen::RgbaImage& image);

} // namespace Tavrin::Tools::TextureGen
