/*
 * Builds a whole TGA file in memory, an 18-byte header followed by the pixels, and writes it in
 * one call.
 */
#include "tools/texture-gen/TgaWriter.h"

#include <fstream>

namespace Tavrin::Tools::TextureGen {

std::vector<uint8_t> encodeTga(const BmfontGen::RgbaImage& image) {
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2; // uncompressed true colour
    // Sizes take two bytes each, low byte first: a width of 800 is stored as 32 and 3, since 3 *
    // 256 + 32 = 800.
    bytes[12] = static_cast<uint8_t>(image.width & 0xff);
    bytes[13] = static_cast<uint8_t>(image.width >> 8);
    bytes[14] = static_cast<uint8_t>(image.height & 0xff);
    bytes[15] = static_cast<uint8_t>(image.height >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28; // eight alpha bits, first row at the top
    bytes.reserve(bytes.size() + image.pixels.size());
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        // The image holds RGBA and the file BGRA, so red and blue change places.
        bytes.push_back(image.pixels[i + 2]);
        bytes.push_back(image.pixels[i + 1]);
        bytes.push_back(image.pixels[i]);
        bytes.push_back(image.pixels[i + 3]);
    }
    return bytes;
}

bool writeTga(const std::filesystem::path& path, const BmfontGen::RgbaImage& image) {
    const std::vector<uint8_t> bytes = encodeTga(image);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace Tavrin::Tools::TextureGen
