/*
 * Encodes an RGBA image as a PNG in memory and optionally writes it to a file. encodePng builds
 * the signature and three chunks in the order the format requires: header, compressed pixels, end
 * marker. putChunk frames each of them with its length and checksum, and zlib supplies both the
 * checksum and the compression.
 */
#include "tools/bmfont-gen/PngWriter.h"

#include <zlib.h>

#include <array>
#include <fstream>
#include <string_view>

namespace Tavrin::Tools::BmfontGen {
namespace {

// PNG stores its integers high byte first, unlike the font description file.
void putBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void putChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    putBigEndian32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so the position after the
    // length is remembered. For the empty IEND chunk it covers just the four type bytes.
    const size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    putBigEndian32(out, static_cast<uint32_t>(crc));
}

} // namespace

std::vector<uint8_t> encodePng(const RgbaImage& image) {
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> header;
    putBigEndian32(header, image.width);
    putBigEndian32(header, image.height);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // depth 8, RGBA, deflate, filter 0, no interlace
    putChunk(out, "IHDR", header);

    // Every row carries filter type 0 (none).
    const size_t stride = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((stride + 1) * image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        raw.push_back(0);
        // Relies on pixels holding width * height * 4 bytes; a shorter vector would be read past
        // its end.
        const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y * stride);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(stride));
    }
    // compressBound gives the largest size the output can reach. compress2 replaces packedSize
    // with the size actually used, and the resize cuts the buffer to it.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    packed.resize(packedSize);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

bool writePng(const std::filesystem::path& path, const RgbaImage& image) {
    const std::vector<uint8_t> bytes = encodePng(image);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace Tavrin::Tools::BmfontGen
