#pragma once

#include <cstdint>
#include <vector>

namespace Tavrin::Graphics {

// The built-in bitmap font of the developer text: 5 x 7 glyphs of printable ASCII in cells
// of 6 x 8 pixels, plus a box drawn for every other character.
struct TvDebugFont {
    static constexpr int kCellWidth = 6;
    static constexpr int kCellHeight = 8;
    static constexpr int kColumns = 16;
    static constexpr int kGlyphCount = 96; // 0x20..0x7E, then the box
    static constexpr int kAtlasWidth = kColumns * kCellWidth;
    static constexpr int kAtlasHeight = (kGlyphCount / kColumns) * kCellHeight;

    // The glyph number of a character (the box for anything not printable ASCII).
    static int glyphIndex(char16_t c);
    // The atlas: white glyphs on transparent black, kAtlasWidth x kAtlasHeight pixels 0xAARRGGBB.
    static std::vector<uint32_t> buildAtlas();
};

} // namespace Tavrin::Graphics
