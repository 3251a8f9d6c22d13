/*
 * Turns a font file into a packed bitmap font and writes it to disk. The steps run in order:
 * renderGlyphs rasterises characters with FreeType into a RenderedFont, packGlyphs copies those
 * bitmaps onto page images and records their positions in a BuiltFont, and writeFont stores the
 * encoded description and the PNG pages. The steps share no state beyond these structs, so a
 * caller can adjust the metrics in between. Glyphs keep the ascending order of the character set
 * throughout.
 */
#include "tools/bmfont-gen/FontBuilder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <memory>

namespace Tavrin::Tools::BmfontGen {
namespace {

// Releases the FreeType library on every return path. It has to be declared before any
// FreeTypeFace made from it: locals are destroyed in reverse order, and FT_Done_FreeType also
// destroys the faces that are still open, which must not then be released again.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    ~FreeTypeLibrary() {
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

struct FreeTypeFace {
    FT_Face face = nullptr;
    ~FreeTypeFace() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }
};

// FreeType metrics are in 1/64 pixel. Adding 32 before the shift rounds to the nearest pixel: 700
// (10.94 pixels) becomes 732 >> 6 = 11.
int32_t roundedPixels(FT_Pos v) {
    return static_cast<int32_t>((v + 32) >> 6);
}

void put8(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
}
// Low byte first, whatever the host's byte order. Higher bits are dropped by put8, which put32
// relies on: 0x12345678 is written as 78 56 34 12.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    put8(out, v);
    put8(out, v >> 8);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v);
    put16(out, v >> 16);
}

// The stored length counts the block's contents only, not the five bytes of type and length before
// them.
void putBlock(std::vector<uint8_t>& out, uint8_t type, const std::vector<uint8_t>& block) {
    put8(out, type);
    put32(out, static_cast<uint32_t>(block.size()));
    out.insert(out.end(), block.begin(), block.end());
}

} // namespace

bool renderGlyphs(const std::filesystem::path& fontFile, uint32_t pixelSize, uint8_t lineTop,
                  const CharacterSet& characters, RenderedFont& out, std::string& error) {
    FreeTypeLibrary lib;
    if (FT_Init_FreeType(&lib.library) != 0) {
        error = "cannot initialise FreeType";
        return false;
    }
    FreeTypeFace face;
    if (FT_New_Face(lib.library, fontFile.string().c_str(), 0, &face.face) != 0) {
        error = "cannot open font file " + fontFile.string();
        return false;
    }
    // A width of 0 tells FreeType to use the same size as the height.
    if (FT_Set_Pixel_Sizes(face.face, 0, pixelSize) != 0) {
        error = "the font cannot be scaled to " + std::to_string(pixelSize) + " pixels";
        return false;
    }
    const FT_Size_Metrics& metrics = face.face->size->metrics;
    out.faceName = face.face->family_name != nullptr ? face.face->family_name : "";
    out.lineTop = lineTop;
    // The baseline's distance from the top of the line. Because lineTop is included here, the
    // yOffset values computed from it below move down by the same amount.
    out.base = static_cast<uint16_t>(lineTop + std::max(0, roundedPixels(metrics.ascender)));
    // Some Japanese faces have no line gap at all; lines closer than 1.25 em look cramped.
    const int32_t leading = static_cast<int32_t>((pixelSize * 5 + 2) / 4);
    // The 2 added above rounds 1.25 em to the nearest pixel: size 10 gives 52 / 4 = 13, size 24
    // gives 122 / 4 = 30. A face with a larger height of its own keeps that.
    out.lineHeight = static_cast<uint16_t>(std::max(leading, roundedPixels(metrics.height)));
    out.glyphs.clear();

    for (const uint32_t c : characters) {
        const FT_UInt index = FT_Get_Char_Index(face.face, c);
        // Index 0 is the font's missing-glyph shape. Skipping it keeps placeholder boxes out of
        // the pages.
        if (index == 0) {
            continue;
        }
        if (FT_Load_Glyph(face.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
            continue;
        }
        // The face has a single glyph slot, which the next FT_Load_Glyph overwrites, so metrics
        // and pixels are copied out before the loop goes on.
        const FT_GlyphSlot slot = face.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        GlyphBitmap glyph;
        glyph.id = c;
        glyph.width = bitmap.width;
        glyph.height = bitmap.rows;
        glyph.xOffset = slot->bitmap_left;
        // bitmap_top counts upwards from the baseline, while yOffset counts downwards from the top
        // of the line: with base 20 and bitmap_top 15 the glyph starts at row 5.
        glyph.yOffset = static_cast<int32_t>(out.base) - slot->bitmap_top;
        glyph.xAdvance = roundedPixels(slot->advance.x);
        // A blank glyph such as the space has an empty bitmap but is still recorded, since its
        // advance is needed.
        glyph.alpha.resize(static_cast<size_t>(glyph.width) * glyph.height);
        for (uint32_t y = 0; y < glyph.height; ++y) {
            // The pitch is a signed byte distance between rows and may include padding, so it
            // cannot be replaced by the width.
            const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
            for (uint32_t x = 0; x < glyph.width; ++x) {
                uint8_t value = 0;
                if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    value = row[x];
                } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                    // Monochrome bitmaps hold eight pixels per byte, leftmost in the highest bit:
                    // pixel 10 is mask 0x20 of byte 1. Pixel modes other than these two leave the
                    // alpha at 0.
                    value = (row[x / 8] & (0x80 >> (x % 8))) != 0 ? 255 : 0;
                }
                glyph.alpha[static_cast<size_t>(y) * glyph.width + x] = value;
            }
        }
        out.glyphs.push_back(std::move(glyph));
    }
    return true;
}

bool packGlyphs(const RenderedFont& rendered, int16_t size, uint16_t pageSize, const std::string& name,
                BuiltFont& out, std::string& error) {
    constexpr uint32_t gap = 1;
    // Clears results of an earlier call. When packing fails, out holds the pages and records made
    // so far and is not a usable font.
    out = BuiltFont{};
    out.faceName = rendered.faceName;
    out.size = size;
    out.lineHeight = rendered.lineHeight;
    out.base = rendered.base;
    out.lineTop = rendered.lineTop;
    out.pageSize = pageSize;

    auto newPage = [&out, pageSize, &name]() {
        RgbaImage page;
        page.width = pageSize;
        page.height = pageSize;
        page.pixels.assign(static_cast<size_t>(pageSize) * pageSize * 4, 0);
        // White everywhere: the diffuse colour tints the glyphs, the alpha carries their shape.
        for (size_t i = 0; i < page.pixels.size(); i += 4) {
            page.pixels[i] = page.pixels[i + 1] = page.pixels[i + 2] = 255;
        }
        // The page is added before its name is built, so size() - 1 is its own index and the first
        // page ends in _0.
        out.pages.push_back(std::move(page));
        out.pageNames.push_back(name + "_" + std::to_string(out.pages.size() - 1) + ".png");
    };

    uint32_t penX = gap;
    uint32_t penY = gap;
    uint32_t rowHeight = 0;
    for (const GlyphBitmap& glyph : rendered.glyphs) {
        // Leaves room for a gap on both sides: a 16-pixel page takes a glyph of at most 14 by 14.
        // Passing this check guarantees that the glyph fits at the start of a fresh page, so the
        // steps below need no second attempt.
        if (glyph.width + 2 * gap > pageSize || glyph.height + 2 * gap > pageSize) {
            error = "glyph " + std::to_string(glyph.id) + " does not fit on a page";
            return false;
        }
        // Pages are made on demand, so a font without glyphs has none.
        if (out.pages.empty()) {
            newPage();
        }
        // Starts a new row below the tallest glyph of the finished one. The height check has to
        // follow, because it must see the new penY.
        if (penX + glyph.width + gap > pageSize) {
            penX = gap;
            penY += rowHeight + gap;
            rowHeight = 0;
        }
        // Also reached without a row change, when a glyph is taller than the space left under the
        // current row.
        if (penY + glyph.height + gap > pageSize) {
            // Page indices are stored in one byte, so 255 is the last one possible.
            if (out.pages.size() == 256) {
                error = "more than 256 pages needed";
                return false;
            }
            newPage();
            penX = gap;
            penY = gap;
            rowHeight = 0;
        }
        // Taken only after newPage, whose push_back may move the pages and leave an older
        // reference dangling.
        RgbaImage& page = out.pages.back();
        for (uint32_t y = 0; y < glyph.height; ++y) {
            for (uint32_t x = 0; x < glyph.width; ++x) {
                // Only the fourth byte of each pixel is written; the colour stays white.
                page.pixels[((static_cast<size_t>(penY) + y) * pageSize + penX + x) * 4 + 3] =
                    glyph.alpha[static_cast<size_t>(y) * glyph.width + x];
            }
        }
        GlyphRecord record;
        record.id = glyph.id;
        record.x = static_cast<uint16_t>(penX);
        record.y = static_cast<uint16_t>(penY);
        record.width = static_cast<uint16_t>(glyph.width);
        record.height = static_cast<uint16_t>(glyph.height);
        record.xOffset = static_cast<int16_t>(glyph.xOffset);
        record.yOffset = static_cast<int16_t>(glyph.yOffset);
        record.xAdvance = static_cast<int16_t>(glyph.xAdvance);
        record.page = static_cast<uint8_t>(out.pages.size() - 1);
        out.glyphs.push_back(record);
        penX += glyph.width + gap;
        rowHeight = std::max(rowHeight, glyph.height);
    }
    return true;
}

// Fields are written one by one in the order the format fixes, so nothing may be reordered. Signed
// values pass through uint16_t and keep their two's complement form: an xOffset of -1 is stored as
// FF FF.
std::vector<uint8_t> encodeDescription(const BuiltFont& font) {
    std::vector<uint8_t> out{'B', 'M', 'F', 3};

    std::vector<uint8_t> info;
    put16(info, static_cast<uint16_t>(font.size));
    put8(info, 0x03);                   // smooth, unicode
    put8(info, 0);                      // character set (unused with unicode)
    put16(info, 100);                   // vertical stretch in percent
    put8(info, 1);                      // no supersampling
    put8(info, font.lineTop);           // padding up: the empty rows above the glyphs
    info.insert(info.end(), {0, 0, 0}); // padding right, down, left
    info.insert(info.end(), {1, 1});    // spacing horizontal, vertical
    put8(info, 0);                      // outline thickness
    info.insert(info.end(), font.faceName.begin(), font.faceName.end());
    put8(info, 0);
    putBlock(out, 1, info);

    std::vector<uint8_t> common;
    put16(common, font.lineHeight);
    put16(common, font.base);
    put16(common, font.pageSize);
    put16(common, font.pageSize);
    put16(common, static_cast<uint16_t>(font.pages.size()));
    put8(common, 0);                           // not packed
    common.insert(common.end(), {0, 4, 4, 4}); // alpha holds the glyph, colour channels one
    putBlock(out, 2, common);

    std::vector<uint8_t> pages;
    for (const std::string& pageName : font.pageNames) {
        pages.insert(pages.end(), pageName.begin(), pageName.end());
        // The zero byte marks the end of each name.
        put8(pages, 0);
    }
    putBlock(out, 3, pages);

    std::vector<uint8_t> chars;
    // Every record takes 20 bytes: 4 for the id, 14 for seven 16-bit fields, and one each for page
    // and channels.
    for (const GlyphRecord& g : font.glyphs) {
        put32(chars, g.id);
        put16(chars, g.x);
        put16(chars, g.y);
        put16(chars, g.width);
        put16(chars, g.height);
        put16(chars, static_cast<uint16_t>(g.xOffset));
        put16(chars, static_cast<uint16_t>(g.yOffset));
        put16(chars, static_cast<uint16_t>(g.xAdvance));
        put8(chars, g.page);
        put8(chars, 15);
    }
    putBlock(out, 4, chars);
    return out;
}

bool writeFont(const std::filesystem::path& dir, const std::string& name, const BuiltFont& font,
               std::string& error) {
    std::error_code ec;
    // An error here is not checked by itself: if the directory is missing, opening the file fails
    // and the test after the write reports it.
    std::filesystem::create_directories(dir, ec);
    const std::vector<uint8_t> description = encodeDescription(font);
    std::ofstream file(dir / (name + ".fnt"), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(description.data()),
               static_cast<std::streamsize>(description.size()));
    if (!file) {
        error = "cannot write " + (dir / (name + ".fnt")).string();
        return false;
    }
    // pages and pageNames are parallel, and the description refers to the pages under these same
    // names. Files already written stay on disk when a later page fails.
    for (size_t i = 0; i < font.pages.size(); ++i) {
        if (!writePng(dir / font.pageNames[i], font.pages[i])) {
            error = "cannot write " + (dir / font.pageNames[i]).string();
            return false;
        }
    }
    return true;
}

} // namespace Tavrin::Tools::BmfontGen
