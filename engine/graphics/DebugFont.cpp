/*
 * Finds a character's glyph by binary search and picks the built-in face for a requested height.
 */
#include "engine/graphics/DebugFont.h"

#include <algorithm>
#include <cstdlib>

namespace Tavrin::Graphics {

const TvDebugGlyph* TvDebugFace::find(char16_t c) const {
    const TvDebugGlyph* end = glyphs + glyphCount;
    const TvDebugGlyph* it =
        std::lower_bound(glyphs, end, c, [](const TvDebugGlyph& g, char16_t value) { return g.id < value; });
    // The search stops at the first id not below `c`, which may be a larger one, hence the
    // equality check.
    return it != end && it->id == c ? it : nullptr;
}

const TvDebugFace& nearestDebugFace(int32_t height) {
    const TvDebugFace* best = &kDebugFace12;
    for (const TvDebugFace* face : {&kDebugFace16}) {
        // Strictly less, so a height of 14, 2 away from both faces, keeps the 12-pixel one.
        if (std::abs(face->size - height) < std::abs(best->size - height)) {
            best = face;
        }
    }
    return *best;
}

} // namespace Tavrin::Graphics
