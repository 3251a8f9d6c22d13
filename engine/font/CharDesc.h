#pragma once

#include <cstdint>

namespace Tavrin::FontLib {

// One glyph of a bitmap font, in texels of its page and pixels of the pen.
struct TvCharDesc {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float xOffset = 0.0f; // where the rectangle is drawn relative to the pen
    float yOffset = 0.0f;
    float xAdvance = 0.0f; // how far the pen moves after the glyph
    uint32_t page = 0;
};

} // namespace Tavrin::FontLib
