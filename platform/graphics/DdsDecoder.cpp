/*
 * Turns the bytes of a DDS file into an Image of 0xAARRGGBB pixels. decodeDds checks the
 * signature, the header sizes and the picture size, picks a layout from the pixel-format flags and
 * works out the bytes it needs; only when they are present does it allocate. Compressed data is
 * walked block by block: an alpha helper fills 16 values and decodeColorBlock merges them with the
 * palette colours. Uncompressed pixels are split by channel, one mask at a time. The picture is
 * built in a local Image, so the caller's stays empty on failure.
 */
#include "platform/graphics/Image.h"

#include <array>
#include <bit>
#include <cstring>

namespace Tavrin::Platform {

namespace {

constexpr size_t kHeaderSize = 128; // "DDS " and the 124-byte header
constexpr uint32_t kPixelAlpha = 0x1;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRgb = 0x40;

uint32_t read32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

constexpr uint32_t fourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
           (uint32_t(uint8_t(d)) << 24);
}

// Returns false in every case so that callers can write `return fail(...)`; a null `error` just
// drops the text.
bool fail(std::string* error, const char* text) {
    if (error) {
        *error = text;
    }
    return false;
}

// Reads the channel under `mask` from a pixel and scales it to 0..255.
uint32_t channel(uint32_t pixel, uint32_t mask, uint32_t fallback) {
    // An absent channel takes the fallback: 255 for alpha, so the pixel is opaque, and 0 for a
    // colour. Leaving here also keeps `max` below from being zero.
    if (mask == 0) {
        return fallback;
    }
    const int shift = std::countr_zero(mask);
    // 64 bits, because a mask may cover up to all 32 bits and value * 255 would then overflow 32.
    const uint64_t max = mask >> shift;
    const uint64_t value = (pixel & mask) >> shift;
    // Adding max / 2 rounds to nearest. With mask 0xF800 the shift is 11 and max 31, so a value of
    // 16 gives (4080 + 15) / 31 = 132.
    return static_cast<uint32_t>((value * 255 + max / 2) / max);
}

// Widens 5- and 6-bit channels to 8 bits by repeating their top bits at the bottom, so 0 stays 0
// and the maximum becomes 255: r5 = 31 gives 248 | 7 = 255, and r5 = 16 gives 128 | 4 = 132.
void expand565(uint16_t c, uint32_t& r, uint32_t& g, uint32_t& b) {
    const uint32_t r5 = (c >> 11) & 0x1F, g6 = (c >> 5) & 0x3F, b5 = c & 0x1F;
    r = (r5 << 3) | (r5 >> 2);
    g = (g6 << 2) | (g6 >> 4);
    b = (b5 << 3) | (b5 >> 2);
}

// The four colours of a colour block. With `allowTransparent` (DXT1) and c0 <= c1 the
// block has three colours and transparent black.
void colorPalette(const uint8_t* block, bool allowTransparent, std::array<uint32_t, 4>& out) {
    const uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
    const uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
    uint32_t r0, g0, b0, r1, g1, b1;
    expand565(c0, r0, g0, b0);
    expand565(c1, r1, g1, b1);
    auto pack = [](uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
        return (a << 24) | (r << 16) | (g << 8) | b;
    };
    out[0] = pack(255, r0, g0, b0);
    out[1] = pack(255, r1, g1, b1);
    // The order of the raw 565 values chooses the mode, so they are compared before expansion. Red
    // ends of 255 and 0 give 170 and 85 here, but a single midpoint of 127 in the other branch.
    // DXT3 and DXT5 blocks take this branch whatever the order, since their alpha is stored
    // separately.
    if (c0 > c1 || !allowTransparent) {
        out[2] = pack(255, (2 * r0 + r1) / 3, (2 * g0 + g1) / 3, (2 * b0 + b1) / 3);
        out[3] = pack(255, (r0 + 2 * r1) / 3, (g0 + 2 * g1) / 3, (b0 + 2 * b1) / 3);
    } else {
        out[2] = pack(255, (r0 + r1) / 2, (g0 + g1) / 2, (b0 + b1) / 2);
        out[3] = 0;
    }
}

// Decodes one 4x4 block into `texels` (row-major); `alpha` gives 16 alpha values or null.
void decodeColorBlock(const uint8_t* block, bool allowTransparent, const uint8_t* alpha,
                      uint32_t texels[16]) {
    std::array<uint32_t, 4> palette;
    colorPalette(block, allowTransparent, palette);
    // Two bits per texel, texel 0 in the lowest: texel 5 (row 1, column 1) has its index in bits
    // 10 and 11.
    const uint32_t indices = read32(block + 4);
    for (int i = 0; i < 16; ++i) {
        uint32_t color = palette[(indices >> (2 * i)) & 3];
        if (alpha) {
            // The separate alpha replaces the palette's 255 and leaves the colour bits alone.
            color = (color & 0x00FFFFFFu) | (uint32_t{alpha[i]} << 24);
        }
        texels[i] = color;
    }
}

// DXT3 alpha: eight bytes hold 16 four-bit values, the low half of each byte first. Multiplying by
// 17 spreads 0..15 evenly over 0..255, so 8 becomes 136 and 15 becomes 255.
void explicitAlpha(const uint8_t* block, uint8_t alpha[16]) {
    for (int i = 0; i < 16; ++i) {
        const uint8_t nibble = (block[i / 2] >> ((i % 2) * 4)) & 0xF;
        alpha[i] = static_cast<uint8_t>(nibble * 17);
    }
}

// DXT5 alpha: two end values, then 48 bits of 3-bit indices into a table of eight built from them.
void interpolatedAlpha(const uint8_t* block, uint8_t alpha[16]) {
    const uint32_t a0 = block[0], a1 = block[1];
    uint32_t values[8] = {a0, a1};
    // Six steps between the ends: a0 = 200 and a1 = 60 give values[2] = (6 * 200 + 60) / 7 = 180.
    if (a0 > a1) {
        for (uint32_t i = 2; i < 8; ++i) {
            values[i] = ((8 - i) * a0 + (i - 1) * a1) / 7;
        }
    } else {
        // With a0 <= a1 there are only four steps, and the last two entries are fixed at 0 and
        // 255. For a0 = 60 and a1 = 200, values[2] = (4 * 60 + 200) / 5 = 88.
        for (uint32_t i = 2; i < 6; ++i) {
            values[i] = ((6 - i) * a0 + (i - 1) * a1) / 5;
        }
        values[6] = 0;
        values[7] = 255;
    }
    // Indices cross byte boundaries (texel 2 uses bits 6 to 8), so all six bytes are joined into
    // one number first.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) {
        bits |= uint64_t{block[2 + i]} << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        alpha[i] = static_cast<uint8_t>(values[(bits >> (3 * i)) & 7]);
    }
}

} // namespace

bool decodeDds(const uint8_t* data, size_t size, Image& out, std::string* error) {
    out = Image{};
    if (!data || size < kHeaderSize || std::memcmp(data, "DDS ", 4) != 0) {
        return fail(error, "not a DDS file");
    }
    // Offsets from here on count from after the signature, where the 124-byte header starts with
    // its own size; the pixel format, 32 bytes long, starts at 72.
    const uint8_t* h = data + 4;
    if (read32(h) != 124 || read32(h + 72) != 32) {
        return fail(error, "DDS header size is wrong");
    }
    const uint32_t height = read32(h + 8);
    const uint32_t width = read32(h + 12);
    // The sizes widen to 64 bits in this call, so a huge unsigned value is refused as too large
    // instead of turning negative. Past this point the roundings and products below cannot
    // overflow.
    if (!isUsableImageSize(width, height)) {
        return fail(error, "DDS size out of range");
    }
    const uint32_t pfFlags = read32(h + 76);
    const uint32_t pfFourCC = read32(h + 80);
    const uint32_t bitCount = read32(h + 84);
    const uint32_t rMask = read32(h + 88), gMask = read32(h + 92), bMask = read32(h + 96),
                   aMask = read32(h + 100);
    const uint8_t* pixels = data + kHeaderSize;
    const size_t available = size - kHeaderSize;

    // The layout and the bytes it needs are settled before the pixel buffer is sized, so a
    // short file that declares a large picture costs nothing.
    int kind = 0; // 1, 3 or 5 for DXTn; 0 for uncompressed
    size_t bytesPerPixel = 0;
    size_t needed;
    // The FourCC flag is tested first, so it decides when the RGB flag is set as well.
    if (pfFlags & kPixelFourCC) {
        if (pfFourCC == fourCC('D', 'X', 'T', '1')) {
            kind = 1;
        } else if (pfFourCC == fourCC('D', 'X', 'T', '3')) {
            kind = 3;
        } else if (pfFourCC == fourCC('D', 'X', 'T', '5')) {
            kind = 5;
        } else {
            return fail(error, "unsupported DDS compression");
        }
        // Partial blocks at the right and bottom are stored whole: a 5 x 5 DXT1 picture needs 2 *
        // 2 * 8 = 32 bytes.
        needed = size_t{(width + 3) / 4} * ((height + 3) / 4) * (kind == 1 ? 8 : 16);
    } else if (pfFlags & kPixelRgb) {
        if (bitCount != 32 && bitCount != 24) {
            return fail(error, "unsupported DDS pixel depth");
        }
        bytesPerPixel = bitCount / 8;
        needed = size_t{width} * height * bytesPerPixel;
    } else {
        return fail(error, "unsupported DDS pixel format");
    }
    if (needed > available) {
        return fail(error, "DDS data is truncated");
    }

    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.argb.assign(static_cast<size_t>(width) * height, 0u);

    if (kind != 0) {
        const size_t blockBytes = kind == 1 ? 8 : 16;
        const size_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
        const uint8_t* block = pixels;
        for (size_t by = 0; by < blocksY; ++by) {
            for (size_t bx = 0; bx < blocksX; ++bx, block += blockBytes) {
                uint8_t alpha[16];
                uint32_t texels[16];
                if (kind == 1) {
                    decodeColorBlock(block, true, nullptr, texels);
                } else {
                    if (kind == 3) {
                        explicitAlpha(block, alpha);
                    } else {
                        interpolatedAlpha(block, alpha);
                    }
                    // In DXT3 and DXT5 the alpha half comes first and the colour half follows at
                    // byte 8.
                    decodeColorBlock(block + 8, false, alpha, texels);
                }
                for (size_t ty = 0; ty < 4; ++ty) {
                    for (size_t tx = 0; tx < 4; ++tx) {
                        const size_t x = bx * 4 + tx, y = by * 4 + ty;
                        // Edge blocks reach past a picture whose sides are not multiples of 4;
                        // those texels are dropped. Without the test they would land in the next
                        // row or beyond the buffer.
                        if (x < width && y < height) {
                            image.argb[y * width + x] = texels[ty * 4 + tx];
                        }
                    }
                }
            }
        }
    } else {
        // Rows are taken as tightly packed, the same assumption that `needed` was computed from.
        const size_t pitch = width * bytesPerPixel;
        // The alpha mask counts only when the flag announces alpha; otherwise it is zero and
        // channel falls back to 255.
        const uint32_t alphaMask = (pfFlags & kPixelAlpha) ? aMask : 0;
        for (size_t y = 0; y < height; ++y) {
            const uint8_t* row = pixels + y * pitch;
            for (size_t x = 0; x < width; ++x) {
                const uint8_t* p = row + x * bytesPerPixel;
                const uint32_t v = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                   (bytesPerPixel == 4 ? uint32_t{p[3]} << 24 : 0u);
                image.argb[y * width + x] = (channel(v, alphaMask, 255) << 24) |
                                            (channel(v, rMask, 0) << 16) | (channel(v, gMask, 0) << 8) |
                                            channel(v, bMask, 0);
            }
        }
    }
    out = std::move(image);
    return true;
}

} // namespace Tavrin::Platform
