/*
 * Picks which redrawn frames are worth comparing with a whole drawing, and tallies the pixels that
 * differ.
 */
#include "platform/graphics/RedrawChecker.h"

namespace Tavrin::Platform {

bool RedrawChecker::wants(const std::vector<PixelRect>& areas, int width, int height,
                          bool clearLeftOut) const {
    if (!m_on) {
        return false;
    }
    // The size test comes first, so front() is never called on an empty list.
    const bool partial = areas.size() != 1 || areas.front() != PixelRect{0, 0, width, height};
    return partial || clearLeftOut;
}

void RedrawChecker::count(const uint32_t* drawn, const uint32_t* whole, size_t pixels, bool screen) {
    const uint32_t seen = screen ? 0x00FFFFFFu : 0xFFFFFFFFu;
    uint64_t differing = 0;
    for (size_t i = 0; i < pixels; ++i) {
        // On a screen, 0xFF102030 against 0x00102030 masks to 0 and counts as equal.
        differing += ((drawn[i] ^ whole[i]) & seen) != 0 ? 1 : 0;
    }
    ++m_counts.checkedFrames;
    if (differing != 0) {
        ++m_counts.differingFrames;
        m_counts.differingPixels += differing;
    }
}

} // namespace Tavrin::Platform
