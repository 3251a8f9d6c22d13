#pragma once

#include "tools/bmfont-gen/CharacterSet.h"
#include "tools/bmfont-gen/PngWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Tavrin::Tools::BmfontGen {

// One rendered glyph before packing: its coverage as 8-bit alpha and its metrics in pixels.
struct GlyphBitmap {
    uint32_t id = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t xOffset = 0; // from the pen to the bitmap's left edge
    int32_t yOffset = 0; // from the top of the line to the bitmap's top edge
    int32_t xAdvance = 0;
    std::vector<uint8_t> alpha; // width * height
};

// A glyph as stored in the description file.
struct GlyphRecord {
    uint32_t id = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    int16_t xAdvance = 0;
    uint8_t page = 0;
};

// A complete bitmap font: the description and its page images.
struct BuiltFont {
    std::string faceName;
    int16_t size = 0;
    uint16_t lineHeight = 0;
    uint16_t base = 0;
    uint8_t lineTop = 0; // rows left empty above the glyphs' em box, see renderGlyphs
    uint16_t pageSize = 0;
    std::vector<GlyphRecord> glyphs;
    std::vector<RgbaImage> pages;
    std::vector<std::string> pageNames;
};

struct RenderedFont {
    std::string faceName;
    uint16_t lineHeight = 0;
    uint16_t base = 0;
    uint8_t lineTop = 0;
    std::vector<GlyphBitmap> glyphs;
};

// Renders every character of the set that the font file has a glyph for, at the given em
// size in pixels. Characters the font lacks are left out (the renderer leaves a one-em gap
// for them). The line height is the face's own, at least 1.25 em. lineTop lowers every glyph
// (and the baseline) by that many pixels below the pen, for windows that place a text's pen
// above the band it is meant to fill, such as a list row whose text is drawn 3 pixels above a
// 40-pixel highlight bar; the description file records it as the info block's top padding, so
// that icons drawn inline sit level with the glyphs. Returns false with a reason in error when
// the font cannot be read.
bool renderGlyphs(const std::filesystem::path& fontFile, uint32_t pixelSize, uint8_t lineTop,
                  const CharacterSet& characters, RenderedFont& out, std::string& error);

// Packs the glyphs row by row onto square pages of pageSize pixels, one pixel apart, white with
// the coverage as alpha. Page k is named "<name>_<k>.png". False when a glyph is larger than a
// page or more than 256 pages would be needed.
bool packGlyphs(const RenderedFont& rendered, int16_t size, uint16_t pageSize, const std::string& name,
                BuiltFont& out, std::string& error);

// The binary description file, version 3: info, common, pages and chars blocks, every glyph
// record with all four channels (15).
std::vector<uint8_t> encodeDescription(const BuiltFont& font);

// Writes <dir>/<name>.fnt and the pages next to it.
bool writeFont(const std::filesystem::path& dir, const std::string& name, const BuiltFont& font,
               std::string& error);

} // namespace Tavrin::Tools::BmfontGen
