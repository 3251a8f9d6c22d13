/*
 * Decodes a TGA picture held in memory into 0xAARRGGBB pixels, top row first and left to right.
 * decodeTga checks the header, reads or skips the colour map, and makes sure the data can fill the
 * picture before it allocates. Pixels then come from plain rows or from run-length packets; toArgb
 * converts each stored value and place finds its position from the file's own order. The result is
 * handed to the caller only at the very end, so a failure leaves it empty.
 */
#include "platform/graphics/ImageDecoders.h"

#include <cstring>

namespace Tavrin::Platform {

namespace {

constexpr size_t kHeaderSize = 18;

// Returns false so that a caller can report and leave in one statement; error may be null when
// nobody wants the text.
bool fail(std::string* error, const char* text) {
    if (error) {
        *error = text;
    }
    return false;
}

// Repeats the top three bits at the bottom so the full range is reached: 31 gives 248 | 7 = 255,
// 16 gives 128 | 4 = 132, and 0 stays 0.
uint32_t expand5(uint32_t value) {
    return (value << 3) | (value >> 2);
}

// One stored pixel (or colour-map entry) of `bits` bits to 0xAARRGGBB.
uint32_t toArgb(const uint8_t* p, int bits, bool grey) {
    // The depth has to be checked beforehand, since any value not listed is read as four bytes.
    switch (bits) {
    case 8:
        return 0xFF000000u | (uint32_t{p[0]} * 0x010101u);
    case 15:
    case 16: {
        if (grey) { // grey and alpha
            return (uint32_t{p[1]} << 24) | (uint32_t{p[0]} * 0x010101u);
        }
        // Low byte first, five bits per channel; the top bit is ignored and the pixel is opaque.
        // 0x7C00 has only the red bits set and becomes 0xFFFF0000.
        const uint32_t v = uint32_t{p[0]} | (uint32_t{p[1]} << 8);
        return 0xFF000000u | (expand5((v >> 10) & 0x1F) << 16) | (expand5((v >> 5) & 0x1F) << 8) |
               expand5(v & 0x1F);
    }
    case 24:
        return 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[0]};
    default: // 32
        return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[0]};
    }
}

struct Layout {
    int width = 0, height = 0;
    int bytesPerPixel = 0;
    bool bottomUp = true;
    bool rightToLeft = false;
};

// Where the pixel `index` of the file's order goes.
uint32_t* place(uint32_t* pixels, const Layout& layout, size_t index) {
    // In a bottom-up picture 4 wide and 3 high, index 5 is row 1, column 1 and stays there, while
    // index 1 moves from row 0 to row 2, at offset 9. The index must be below width * height, or
    // the flipped row wraps around.
    const size_t width = static_cast<size_t>(layout.width);
    size_t row = index / width, column = index % width;
    if (layout.bottomUp) {
        row = static_cast<size_t>(layout.height) - 1 - row;
    }
    if (layout.rightToLeft) {
        column = width - 1 - column;
    }
    return pixels + row * width + column;
}

} // namespace

bool decodeTga(const uint8_t* data, size_t size, DecodedPixels& out, std::string* error) {
    out = DecodedPixels{};
    if (!data || size < kHeaderSize) {
        return fail(error, "truncated TGA header");
    }
    const uint8_t idLength = data[0];
    const uint8_t mapType = data[1];
    const uint8_t imageType = data[2];
    // Two-byte fields are stored low byte first and put together by hand, so neither alignment nor
    // the machine's byte order matters.
    const int mapFirst = data[3] | (data[4] << 8);
    const int mapLength = data[5] | (data[6] << 8);
    const int mapBits = data[7];
    Layout layout;
    layout.width = data[12] | (data[13] << 8);
    layout.height = data[14] | (data[15] << 8);
    const int bits = data[16];
    const uint8_t descriptor = data[17];
    // Bit 0x20 clear means that the bottom row comes first; bit 0x10 set means that each row runs
    // from right to left.
    layout.bottomUp = (descriptor & 0x20) == 0;
    layout.rightToLeft = (descriptor & 0x10) != 0;

    const bool rle = imageType >= 9;
    // Types 9 to 11 are the packed forms of 1 to 3, so 10 becomes kind 2. Type 0 and types such as
    // 12, which becomes 4, fail the range test below.
    const int kind = rle ? imageType - 8 : imageType; // 1 mapped, 2 true colour, 3 grey
    const bool mapped = kind == 1, grey = kind == 3;
    if (kind < 1 || kind > 3 || (imageType != kind && imageType != kind + 8)) {
        return fail(error, "unsupported TGA image type");
    }
    // Sixteen bits mean a two-byte index in a mapped picture, grey plus alpha in a grey one, and
    // 5-5-5 colour otherwise.
    const bool bitsOk = mapped ? (bits == 8 || bits == 16)
                        : grey ? (bits == 8 || bits == 16)
                               : (bits == 15 || bits == 16 || bits == 24 || bits == 32);
    if (!bitsOk || (mapped && mapType != 1) || (!mapped && mapType > 1)) {
        return fail(error, "unsupported TGA pixel layout");
    }
    if (!isUsableImageSize(layout.width, layout.height)) {
        return fail(error, "TGA size out of range");
    }
    // Rounds up to whole bytes: 15 bits take (15 + 7) / 8 = 2.
    layout.bytesPerPixel = (bits + 7) / 8;

    size_t at = kHeaderSize + idLength;
    // The colour map, decoded up front; pictures without one may still carry one to skip.
    std::vector<uint32_t> map;
    if (mapType == 1) {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) {
            return fail(error, "unsupported TGA colour map");
        }
        const size_t entryBytes = static_cast<size_t>((mapBits + 7) / 8);
        const size_t mapBytes = entryBytes * static_cast<size_t>(mapLength);
        // The first test has to come first: with at beyond size, the unsigned subtraction would
        // wrap to a huge number and pass.
        if (at > size || size - at < mapBytes) {
            return fail(error, "truncated TGA colour map");
        }
        if (mapped) {
            map.resize(static_cast<size_t>(mapLength));
            for (size_t i = 0; i < map.size(); ++i) {
                map[i] = toArgb(data + at + i * entryBytes, mapBits, false);
            }
        }
        at += mapBytes;
    }
    // Still needed when there is no colour map, as the id field alone can reach past the end; the
    // subtractions below rely on at <= size.
    if (at > size) {
        return fail(error, "truncated TGA picture");
    }

    auto pixelAt = [&](const uint8_t* p, uint32_t& argb) {
        if (!mapped) {
            argb = toArgb(p, bits, grey);
            return true;
        }
        // Stored indices count from mapFirst: with mapFirst 16, a stored 18 is entry 2, and a
        // stored 10 turns negative and is refused.
        const int index = (bits == 8 ? p[0] : (p[0] | (p[1] << 8))) - mapFirst;
        if (index < 0 || static_cast<size_t>(index) >= map.size()) {
            return false;
        }
        argb = map[static_cast<size_t>(index)];
        return true;
    };

    const size_t count = static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height);
    const size_t bpp = static_cast<size_t>(layout.bytesPerPixel);
    // Checked before any memory is taken: a packet of at least two bytes gives at most 128
    // pixels.
    if ((!rle && (size - at) / bpp < count) || (rle && (size - at) / 2 * 128 + 128 < count)) {
        // Ten bytes left in a packed picture hold at most 10 / 2 * 128 = 640 pixels. The extra 128
        // only makes the estimate lenient; the packet loop still checks each packet against the
        // end.
        return fail(error, "truncated TGA picture");
    }
    PixelBlock pixels = allocatePixelBlock(count);
    if (pixels.empty()) {
        return fail(error, "out of memory for the TGA picture");
    }
    const uint8_t* source = data + at;
    const uint8_t* const end = data + size;
    if (!rle) {
        // Rows running from right to left need their pixels reversed, so they take the slower
        // loop. Bottom-up order only changes where a whole row lands, which place works out from
        // its first pixel.
        if (!mapped && bits == 32 && !layout.rightToLeft) {
            // Stored B, G, R, A: each row is the pixels in this machine's order already.
            const size_t rowBytes = static_cast<size_t>(layout.width) * 4;
            for (int y = 0; y < layout.height; ++y) {
                std::memcpy(place(pixels.data(), layout, static_cast<size_t>(y) * layout.width), source,
                            rowBytes);
                source += rowBytes;
            }
        } else {
            // No end check is needed here, since count * bpp bytes were found to be present above.
            for (size_t i = 0; i < count; ++i, source += bpp) {
                if (!pixelAt(source, *place(pixels.data(), layout, i))) {
                    return fail(error, "TGA colour index out of range");
                }
            }
        }
    } else {
        // Packets: a run of one pixel repeated or a stretch of literal pixels; they may run on
        // from one row into the next.
        size_t i = 0;
        while (i < count) {
            if (source >= end) {
                return fail(error, "truncated TGA picture");
            }
            const uint8_t header = *source++;
            // The low seven bits hold the length less one: 0x83 is a run of 4, 0x02 is 3 literal
            // pixels. Cutting it to what remains keeps a last packet that is too long from writing
            // past the picture.
            const size_t length = std::min<size_t>((header & 0x7F) + 1u, count - i);
            if (header & 0x80) {
                uint32_t argb = 0;
                if (static_cast<size_t>(end - source) < bpp) {
                    return fail(error, "truncated TGA picture");
                }
                if (!pixelAt(source, argb)) {
                    return fail(error, "TGA colour index out of range");
                }
                // A run stores its pixel once, so source moves on by one pixel whatever the
                // length.
                source += bpp;
                for (size_t k = 0; k < length; ++k) {
                    *place(pixels.data(), layout, i++) = argb;
                }
            } else {
                // Checks the whole stretch at once, which lets the loop below read without further
                // tests.
                if (static_cast<size_t>(end - source) / bpp < length) {
                    return fail(error, "truncated TGA picture");
                }
                for (size_t k = 0; k < length; ++k, source += bpp) {
                    if (!pixelAt(source, *place(pixels.data(), layout, i++))) {
                        return fail(error, "TGA colour index out of range");
                    }
                }
            }
        }
    }
    out.pixels = std::move(pixels);
    out.width = layout.width;
    out.height = layout.height;
    return true;
}

} // namespace Tavrin::Platform
