/*
 * Encodes an RGBA picture as an uncompressed DDS file in memory, then writes those bytes to disk.
 * The header starts zeroed and gets the fields that matter, and the pixels follow with red and
 * blue swapped.
 */
#include "tools/texture-gen/DdsWriter.h"

#include <fstream>

namespace Tavrin::Tools::TextureGen {

namespace {

// The block stores this size in its own first field, counted without the four magic bytes before
// it.
constexpr uint32_t kHeaderBlockSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
// Caps, height, width, pitch and pixel format are given.
constexpr uint32_t kHeaderFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000;
// RGB with alpha.
constexpr uint32_t kPixelFlags = 0x40 | 0x1;
constexpr uint32_t kCapsTexture = 0x1000;

// Stores the low byte first whatever the host's byte order, so 124 becomes 7C 00 00 00. The four
// bytes from `at` must already exist in the vector.
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace

std::vector<uint8_t> encodeDds(const BmfontGen::RgbaImage& image) {
    std::vector<uint8_t> bytes(4 + kHeaderBlockSize, 0);
    bytes[0] = 'D';
    bytes[1] = 'D';
    bytes[2] = 'S';
    bytes[3] = ' ';
    // Offsets within the header block, after the magic.
    constexpr size_t h = 4;
    put32(bytes, h + 0, kHeaderBlockSize);
    put32(bytes, h + 4, kHeaderFlags);
    put32(bytes, h + 8, image.height);
    put32(bytes, h + 12, image.width);
    // Bytes in one row without padding: 800 pixels give 3200.
    put32(bytes, h + 16, image.width * 4);
    put32(bytes, h + 72, kPixelFormatSize);
    put32(bytes, h + 76, kPixelFlags);
    put32(bytes, h + 84, 32);
    // The masks apply to a little-endian pixel value, so red at bits 16 to 23 is the third byte,
    // matching the BGRA order pushed below.
    put32(bytes, h + 88, 0x00FF0000u);
    put32(bytes, h + 92, 0x0000FF00u);
    put32(bytes, h + 96, 0x000000FFu);
    put32(bytes, h + 100, 0xFF000000u);
    put32(bytes, h + 104, kCapsTexture);
    bytes.reserve(bytes.size() + image.pixels.size());
    // Testing i + 3 keeps an empty buffer from wrapping around and drops an incomplete last pixel.
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        bytes.push_back(image.pixels[i + 2]);
        bytes.push_back(image.pixels[i + 1]);
        bytes.push_back(image.pixels[i]);
        bytes.push_back(image.pixels[i + 3]);
    }
    return bytes;
}

bool writeDds(const std::filesystem::path& path, const BmfontGen::RgbaImage& image) {
    const std::vector<uint8_t> bytes = encodeDds(image);
    // Binary mode keeps a pixel byte of 0x0A from being expanded as a line end on Windows.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends here as false, since writing to a failed stream leaves it failed.
    return static_cast<bool>(out);
}

} // namespace Tavrin::Tools::TextureGen
