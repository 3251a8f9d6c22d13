/*
 * Turns a BMP file held in memory into 32-bit ARGB pixels, top row first. decodeBmp has readHeader
 * check the headers and fill a Header, builds the palette, takes the pixel memory and lets
 * decodeRows or decodeRle fill it. The later steps read the palette and find the picture data
 * without checking again, so they depend on the limits that readHeader enforces and must run after
 * it. A failure leaves the result empty and, if the caller wants one, gives a message.
 */
#include "platform/graphics/ImageDecoders.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Tavrin::Platform {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Returns false so that a caller can report and leave in one statement; `error` may be null.
bool fail(std::string* error, const char* text) {
    if (error) {
        *error = text;
    }
    return false;
}

// Put together from single bytes, so neither the alignment of `p` nor the byte order of the
// machine matters.
uint32_t read16(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8);
}

// Each byte is widened before its shift; as a plain int, a top byte of 128 or more would not fit
// after a shift by 24.
uint32_t read32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// The channel under `mask`, scaled to 0..255; `fallback` without a mask.
uint32_t channel(uint32_t pixel, uint32_t mask, uint32_t fallback) {
    if (mask == 0) {
        return fallback;
    }
    // A zero mask has to be gone by now: its count would be 32, and shifting a 32-bit value that
    // far is undefined.
    const int shift = std::countr_zero(mask);
    const uint64_t max = mask >> shift;
    const uint64_t value = (pixel & mask) >> shift;
    // Rounds to nearest: under the mask 0x7C00 `max` is 31, and a value of 16 gives (4080 + 15) /
    // 31 = 132. The 64-bit operands keep the product from overflowing for wide masks.
    return static_cast<uint32_t>((value * 255 + max / 2) / max);
}

// A mask of 0 means the channel is absent: alpha then reads as 255 and a colour as 0.
struct Masks {
    uint32_t r = 0, g = 0, b = 0, a = 0;
};

// The facts the decoding steps need, with offsets counted from the start of the file. `height` is
// kept positive, and `topDown` holds what its sign said.
struct Header {
    int width = 0, height = 0;
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kRgb;
    Masks masks;
    size_t paletteAt = 0;
    size_t paletteEntryBytes = 4;
    size_t paletteCount = 0;
    size_t dataAt = 0;
};

// On success the size is usable, depth and compression fit together, an indexed picture has at
// least one palette entry, all entries lie inside the data, and `dataAt` is below `size`.
bool readHeader(const uint8_t* data, size_t size, Header& h, std::string* error) {
    // The 4 bytes after the file header hold the info header's size, which has to be readable
    // before anything else is decided.
    if (size < kFileHeaderSize + 4) {
        return fail(error, "truncated BMP header");
    }
    const uint32_t infoSize = read32(data + 14);
    h.dataAt = read32(data + 10);
    if (infoSize == 12) { // the old core header
        if (size < kFileHeaderSize + 12) {
            return fail(error, "truncated BMP header");
        }
        h.width = static_cast<int>(read16(data + 18));
        h.height = static_cast<int>(read16(data + 20));
        h.bits = static_cast<int>(read16(data + 24));
        // Core palettes store blue, green and red without a fourth byte.
        h.paletteEntryBytes = 3;
    } else if (infoSize >= 40 && infoSize <= 256) {
        if (size < kFileHeaderSize + infoSize) {
            return fail(error, "truncated BMP header");
        }
        const auto width = static_cast<int32_t>(read32(data + 18));
        const auto height = static_cast<int32_t>(read32(data + 22));
        // INT32_MIN has no positive counterpart, so negating it below would overflow.
        if (width <= 0 || height == 0 || height == INT32_MIN) {
            return fail(error, "BMP size out of range");
        }
        h.width = width;
        h.topDown = height < 0;
        h.height = height < 0 ? -height : height;
        h.bits = static_cast<int>(read16(data + 28));
        h.compression = read32(data + 30);
        h.paletteCount = read32(data + 46);
        // 14 + 40: the masks begin here whether they follow a 40-byte header or are part of a
        // longer one.
        size_t masksAt = 54;
        size_t masksEnd = kFileHeaderSize + infoSize;
        if (infoSize == 40 && (h.compression == kBitFields || h.compression == kAlphaBitFields)) {
            // The masks follow the short header.
            masksEnd += h.compression == kBitFields ? 12 : 16;
            if (size < masksEnd) {
                return fail(error, "truncated BMP header");
            }
        }
        if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
            // A header of an odd size can end before its three masks do.
            if (masksEnd < masksAt + 12 || size < masksEnd) {
                return fail(error, "truncated BMP header");
            }
            h.masks.r = read32(data + masksAt);
            h.masks.g = read32(data + masksAt + 4);
            h.masks.b = read32(data + masksAt + 8);
            // A 52-byte header ends at 66, right after three masks, so alpha stays 0 under
            // kBitFields. A 56-byte one ends at 70 and includes the fourth.
            if (masksEnd >= masksAt + 16 && (h.compression == kAlphaBitFields || infoSize >= 56)) {
                h.masks.a = read32(data + masksAt + 12);
            }
        }
        h.paletteAt = masksEnd;
    } else {
        return fail(error, "unsupported BMP header");
    }
    // Only the core header leaves this at 0; its palette starts at 14 + 12 = 26.
    if (h.paletteAt == 0) {
        h.paletteAt = kFileHeaderSize + 12;
    }
    if (!isUsableImageSize(h.width, h.height)) {
        return fail(error, "BMP size out of range");
    }
    switch (h.compression) {
    case kRgb:
        if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32) {
            return fail(error, "unsupported BMP pixel depth");
        }
        if (h.bits == 16) {
            // Five bits a channel; the top bit is ignored and the pixels come out opaque.
            h.masks = {0x7C00, 0x03E0, 0x001F, 0};
        } else if (h.bits == 32) {
            // The top byte is taken as alpha for now; decodeBmp makes the picture opaque if that
            // byte is 0 in every pixel.
            h.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        }
        break;
    case kRle8:
    case kRle4:
        // Each run-length form has one depth, and decodeRle fills from the bottom row up, so
        // top-down pictures are refused.
        if (h.bits != (h.compression == kRle8 ? 8 : 4) || h.topDown) {
            return fail(error, "unsupported BMP pixel depth");
        }
        break;
    case kBitFields:
    case kAlphaBitFields:
        if ((h.bits != 16 && h.bits != 32) || (h.masks.r | h.masks.g | h.masks.b) == 0) {
            return fail(error, "unsupported BMP channel masks");
        }
        if (h.bits == 16) {
            // A 16-bit pixel has no bits above these. A mask reaching higher would raise the
            // maximum in channel(), and full intensity would no longer give 255.
            h.masks.r &= 0xFFFF;
            h.masks.g &= 0xFFFF;
            h.masks.b &= 0xFFFF;
            h.masks.a &= 0xFFFF;
        }
        break;
    default:
        return fail(error, "unsupported BMP compression");
    }
    if (h.bits <= 8) {
        const size_t most = size_t{1} << h.bits;
        // A count of 0 stands for the full palette, and a larger one is cut to it: 16 entries at 4
        // bits.
        if (h.paletteCount == 0 || h.paletteCount > most) {
            h.paletteCount = most;
        }
        // A palette cut short by the pixel data keeps the entries before it.
        const size_t end = std::min(h.dataAt, size);
        // The comparison keeps the unsigned subtraction from wrapping. With the palette at 54, the
        // pixels at 1078 and 4 bytes an entry, there is room for 1024 / 4 = 256.
        const size_t room = end > h.paletteAt ? (end - h.paletteAt) / h.paletteEntryBytes : 0;
        h.paletteCount = std::min(h.paletteCount, room);
        if (h.paletteCount == 0) {
            return fail(error, "BMP palette missing");
        }
    }
    // rowsPresent and decodeRle count on this: the bytes left after `dataAt` are at least one.
    if (h.dataAt >= size) {
        return fail(error, "truncated BMP picture");
    }
    return true;
}

// Rows are padded to whole 4-byte words: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
// gives 16 bytes.
size_t rowStride(const Header& h) {
    return ((static_cast<size_t>(h.width) * static_cast<size_t>(h.bits) + 31) / 32) * 4;
}

// Whether the rows are all there (the last one needs its pixels, not its padding).
bool rowsPresent(size_t size, const Header& h) {
    const size_t available = size - h.dataAt;
    const size_t lastRow = (static_cast<size_t>(h.width) * static_cast<size_t>(h.bits) + 7) / 8;
    // Dividing avoids a product that might overflow. For 3 rows of stride 16 whose last needs 15
    // bytes, 47 bytes suffice: (47 - 15) / 16 = 2, the rows before the last.
    return available >= lastRow && (available - lastRow) / rowStride(h) >= static_cast<size_t>(h.height) - 1;
}

// Indexed rows (1, 4, 8 bits) and packed ones.
void decodeRows(const uint8_t* data, const Header& h, const std::vector<uint32_t>& palette,
                uint32_t* pixels) {
    const size_t stride = rowStride(h);
    const size_t rows = static_cast<size_t>(h.height);
    for (size_t y = 0; y < rows; ++y) {
        const uint8_t* row = data + h.dataAt + y * stride;
        // Files normally store the bottom row first, so row 0 then lands in the last row of the
        // target.
        uint32_t* target = pixels + (h.topDown ? y : rows - 1 - y) * static_cast<size_t>(h.width);
        const int width = h.width;
        switch (h.bits) {
        case 1:
        case 4:
        case 8: {
            const int perByte = 8 / h.bits;
            const uint32_t mask = (1u << h.bits) - 1;
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel sits in the highest bits: at 4 bits x = 0 shifts by 4 and x =
                // 1 by 0.
                const int shift = 8 - h.bits * (x % perByte + 1);
                const uint32_t index = (row[x / perByte] >> shift) & mask;
                // An index past the palette reads as its first entry.
                target[x] = palette[index < palette.size() ? index : 0];
            }
            break;
        }
        case 24:
            for (int x = 0; x < width; ++x, row += 3) {
                target[x] = 0xFF000000u | (uint32_t{row[2]} << 16) | (uint32_t{row[1]} << 8) | row[0];
            }
            break;
        case 16:
        case 32: {
            const Masks& m = h.masks;
            // With these masks the file's pixels already have the target's layout, so the row can
            // be copied whole.
            const bool plain = h.bits == 32 && m.r == 0x00FF0000 && m.g == 0x0000FF00 && m.b == 0x000000FF &&
                               m.a == 0xFF000000;
            if (plain) {
                std::memcpy(target, row, static_cast<size_t>(width) * 4);
                break;
            }
            for (int x = 0; x < width; ++x) {
                const uint32_t v = h.bits == 16 ? read16(row + 2 * x) : read32(row + 4 * x);
                target[x] = (channel(v, m.a, 255) << 24) | (channel(v, m.r, 0) << 16) |
                            (channel(v, m.g, 0) << 8) | channel(v, m.b, 0);
            }
            break;
        }
        }
    }
}

// Run-length encoded indices (4 or 8 bits), bottom-up; pixels the runs skip are transparent
// black.
bool decodeRle(const uint8_t* data, size_t size, const Header& h, const std::vector<uint32_t>& palette,
               uint32_t* pixels, std::string* error) {
    const size_t count = static_cast<size_t>(h.width) * static_cast<size_t>(h.height);
    // Comes before the decoding because jumps, short rows and an early end leave pixels unwritten.
    std::fill(pixels, pixels + count, 0u);
    const uint8_t* p = data + h.dataAt;
    const uint8_t* const end = data + size;
    int x = 0, y = 0; // y counts from the bottom row
    auto put = [&](uint32_t index) {
        // Every write passes this test, so runs that are too long cannot leave the picture.
        if (x < h.width && y < h.height) {
            pixels[static_cast<size_t>(h.height - 1 - y) * static_cast<size_t>(h.width) +
                   static_cast<size_t>(x)] = palette[index < palette.size() ? index : 0];
            ++x; // past the row's end nothing is written, and x stays put
        }
    };
    const bool four = h.compression == kRle4;
    // Stops at the end marker or once all rows are done. Data that runs out before either is an
    // error.
    while (y < h.height) {
        if (end - p < 2) {
            return fail(error, "truncated BMP picture");
        }
        const uint8_t length = p[0], value = p[1];
        p += 2;
        if (length > 0) { // a run
            for (int i = 0; i < length; ++i) {
                // At 4 bits a run alternates between two indices: length 5 with value 0x12 gives
                // 1, 2, 1, 2, 1.
                put(four ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value);
            }
        } else if (value == 0) { // end of row
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            break;
        } else if (value == 2) { // a jump
            if (end - p < 2) {
                return fail(error, "truncated BMP picture");
            }
            // Held at the width, where put() writes nothing until a new row begins. `y` needs no
            // limit, since put() and the loop both test it.
            x = std::min(x + p[0], h.width);
            y += p[1];
            p += 2;
        } else { // `value` literal indices, padded to whole 16-bit words
            // 5 literals at 4 bits take 3 bytes and are padded to 4.
            const size_t bytes = four ? (value + 1u) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t{1};
            if (static_cast<size_t>(end - p) < padded) {
                return fail(error, "truncated BMP picture");
            }
            for (int i = 0; i < value; ++i) {
                put(four ? ((i % 2 == 0) ? p[i / 2] >> 4 : p[i / 2] & 0x0F) : p[i]);
            }
            p += padded;
        }
    }
    return true;
}

} // namespace

// `out` is cleared first and filled only at the very end, so a failed call never leaves part of a
// picture in it.
bool decodeBmp(const uint8_t* data, size_t size, DecodedPixels& out, std::string* error) {
    out = DecodedPixels{};
    if (!data || size < 2 || data[0] != 'B' || data[1] != 'M') {
        return fail(error, "not a BMP picture");
    }
    Header h;
    if (!readHeader(data, size, h, error)) {
        return false;
    }
    std::vector<uint32_t> palette;
    if (h.bits <= 8) {
        // readHeader has made sure of at least one entry, which the decoders use for indices out
        // of range.
        palette.resize(h.paletteCount);
        for (size_t i = 0; i < palette.size(); ++i) {
            const uint8_t* e = data + h.paletteAt + i * h.paletteEntryBytes;
            // Palette colours are always opaque; a fourth byte in the entry is ignored.
            palette[i] = 0xFF000000u | (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
        }
    }
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    if (!rle) {
        // The rows must be there before any memory is taken for them.
        if (!rowsPresent(size, h)) {
            return fail(error, "truncated BMP picture");
        }
    }
    const size_t count = static_cast<size_t>(h.width) * static_cast<size_t>(h.height);
    PixelBlock pixels = allocatePixelBlock(count);
    if (pixels.empty()) {
        return fail(error, "out of memory for the BMP picture");
    }
    if (!rle) {
        decodeRows(data, h, palette, pixels.data());
    } else if (!decodeRle(data, size, h, palette, pixels.data(), error)) {
        return false;
    }
    // A picture whose alpha is 0 everywhere would be invisible, so it is taken as having none and
    // made opaque. A single non-zero alpha keeps all values as they are. Run-length pictures have
    // no alpha mask, so their skipped pixels stay transparent.
    if (h.masks.a != 0) {
        uint32_t anyAlpha = 0;
        for (const uint32_t pixel : pixels) {
            anyAlpha |= pixel;
        }
        if ((anyAlpha >> 24) == 0) {
            for (uint32_t& pixel : pixels) {
                pixel |= 0xFF000000u;
            }
        }
    }
    out.pixels = std::move(pixels);
    out.width = h.width;
    out.height = h.height;
    return true;
}

} // namespace Tavrin::Platform
