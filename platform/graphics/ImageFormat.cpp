/*
 * Looks only at the first bytes of a picture, to name its format and to read the size its header
 * declares. Neither function decodes anything, and each checks the length before reading a field.
 * The sizes are returned as found, without a range check, so the caller still has to apply
 * isUsableImageSize.
 */
#include "platform/graphics/Image.h"

#include <cstring>

namespace Tavrin::Platform {

ImageFormat sniffImageFormat(const uint8_t* data, size_t size) {
    if (!data) {
        return ImageFormat::Unknown;
    }
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Signatures are tested before the TGA header, whose loose rules could also match other data.
    if (size >= 8 && std::memcmp(data, png, 8) == 0) {
        return ImageFormat::Png;
    }
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) {
        return ImageFormat::Dds;
    }
    if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
        return ImageFormat::Bmp;
    }
    // TGA has no signature: accept a header whose fields all hold legal values.
    if (size >= 18) {
        const uint8_t colorMapType = data[1];
        const uint8_t imageType = data[2];
        const int width = data[12] | (data[13] << 8);
        const int height = data[14] | (data[15] << 8);
        const uint8_t depth = data[16];
        const bool typeOk = imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 ||
                            imageType == 10 || imageType == 11;
        const bool depthOk = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
        // A colour map is accepted only with the colour-mapped types, 1 and its run-length form 9.
        const bool mapOk = colorMapType == 0 || (colorMapType == 1 && (imageType == 1 || imageType == 9));
        if (typeOk && depthOk && mapOk && width > 0 && height > 0) {
            return ImageFormat::Tga;
        }
    }
    return ImageFormat::Unknown;
}

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Signed, because a BMP height may be negative: 0xFFFFFFF0 reads as -16, meaning 16 rows stored
// top-down.
int32_t littleEndian32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

} // namespace

bool readDeclaredImageSize(const uint8_t* data, size_t size, ImageFormat format, int64_t& width,
                           int64_t& height) {
    if (!data) {
        return false;
    }
    switch (format) {
    case ImageFormat::Png:
        if (size < 24) {
            return false;
        }
        // The 8-byte signature and the first chunk's length and type fill 16 bytes; width and
        // height follow, big-endian.
        width = bigEndian32(data + 16);
        height = bigEndian32(data + 20);
        return true;
    case ImageFormat::Bmp: {
        // 26 bytes cover both header kinds: 14 of file header plus the 12-byte core header, or the
        // later header up to its height.
        if (size < 26) {
            return false;
        }
        if (littleEndian32(data + 14) == 12) { // the old core header: 16-bit sizes
            width = data[18] | (data[19] << 8);
            height = data[20] | (data[21] << 8);
            return true;
        }
        width = littleEndian32(data + 18);
        height = littleEndian32(data + 22);
        // `height` is already 64 bits wide, so even -2147483648 can be negated without overflow.
        height = height < 0 ? -height : height; // negative: rows stored top-down
        return true;
    }
    case ImageFormat::Tga:
        if (size < 18) {
            return false;
        }
        // Little-endian 16-bit sides: bytes 0x80 0x02 give 640.
        width = data[12] | (data[13] << 8);
        height = data[14] | (data[15] << 8);
        return true;
    // DDS and unknown data end here, with `width` and `height` left as they were.
    default:
        return false;
    }
}

} // namespace Tavrin::Platform
