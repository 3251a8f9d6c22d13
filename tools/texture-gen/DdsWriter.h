#pragma once

#include "tools/bmfont-gen/PngWriter.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Tavrin::Tools::TextureGen {

// The DDS encoding of the image: the 128-byte header ("DDS " and its 124-byte block) of an
// uncompressed 32-bit A8R8G8B8 surface without mipmaps, then the pixels as BGRA bytes, rows
// top to bottom.
std::vector<uint8_t> encodeDds(const BmfontGen::RgbaImage& image);

// Writes the image as a DDS file; false when the file cannot be written.
bool writeDds(const std::filesystem::path& path, const BmfontGen::RgbaImage& image);

} // namespace Tavrin::Tools::TextureGen
