/*
 * Describes one cell as a texture index plus four edges, with the size worked out from the edges
 * on each call so that it cannot drift from them.
 */
#pragma once

#include "engine/sprite/Archiver.h"

#include <cstdint>

namespace Tavrin::PellowLib {

// A rectangle cut out of one of the animation's textures, in texels.
class TvChipData : public IO::Serialize::ITavrinArchiver {
public:
    TvChipData() = default;
    TvChipData(uint32_t textureIndex, float left, float top, float right, float bottom)
        : textureIndex(textureIndex), left(left), top(top), right(right), bottom(bottom) {}

    void setChipRectangle(float l, float t, float r, float b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void setRectangle(float l, float t, float r, float b) { setChipRectangle(l, t, r, b); }
    // Edges 32 and 48 give a width of 16; nothing orders the edges, so a right edge below the left
    // one gives a negative width.
    float getWidth() const { return right - left; }
    float getHeight() const { return bottom - top; }

    uint32_t textureIndex = 0;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

} // namespace Tavrin::PellowLib
