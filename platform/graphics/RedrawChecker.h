#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasGeometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavrin::Platform {

// The check of the frames a canvas draws again against the same frames drawn whole
// (Canvas::setRedrawCheck): which frames it looks at, and the pixels it counts. The canvas
// draws the frame whole into a picture of its own and hands both pictures over.
class RedrawChecker {
public:
    bool on() const { return m_on; }
    void setOn(bool on) { m_on = on; }

    // Whether a frame drawn again in `areas` of a width x height target is checked: one drawn
    // again in part, or one whose clear was left out under a picture that covers it (a movie
    // under the title, drawn whole every frame). A frame drawn whole and cleared is what a
    // full redraw gives.
    bool wants(const std::vector<PixelRect>& areas, int width, int height, bool clearLeftOut) const;

    // Counts a checked frame: `drawn` against `whole`, `pixels` of each; a screen's pixels by
    // their colour alone (it has no alpha channel to show).
    void count(const uint32_t* drawn, const uint32_t* whole, size_t pixels, bool screen);

    const RedrawCheck& counts() const { return m_counts; }

private:
    bool m_on = false;
    RedrawCheck m_counts;
};

} // namespace Tavrin::Platform
