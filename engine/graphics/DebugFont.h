#pragma once

#include <cstddef>
#include <cstdint>

namespace Tavrin::Graphics {

// One glyph of a built-in face: where it lies on its page and how it stands on the line, in
// pixels (the layout of the bitmap-font descriptions).
struct TvDebugGlyph {
    char16_t id;
    uint16_t x;
    uint16_t y;
    uint16_t width;
    uint16_t height;
    int16_t xOffset; // from the pen to the glyph's left edge
    int16_t yOffset; // from the top of the line to the glyph's top edge
    int16_t xAdvance;
    uint8_t page;
};

// A page image of a built-in face, as PNG bytes: white, the glyphs' coverage in the alpha.
struct TvDebugPage {
    const uint8_t* png;
    size_t size;
};

// A face of the developer text, rendered at build time by bmfont-gen from the game's own
// TrueType font with the characters of the game's texts (kana, the level-1 kanji, everything
// the sources and scripts write), so Japanese captions and names draw as themselves.
struct TvDebugFace {
    int32_t size; // em size in pixels
    int32_t lineHeight;
    int32_t base;
    const TvDebugGlyph* glyphs; // ascending by character
    size_t glyphCount;
    const TvDebugPage* pages;
    size_t pageCount;

    // Null when the face has no glyph for the character.
    const TvDebugGlyph* find(char16_t c) const;
};

// The built-in faces (12 and 16 pixels, the sizes the developer scenes ask for).
extern const TvDebugFace kDebugFace12;
extern const TvDebugFace kDebugFace16;

// The face whose size is nearest to `height` (the smaller one on a tie).
const TvDebugFace& nearestDebugFace(int32_t height);

} // namespace Tavrin::Graphics
