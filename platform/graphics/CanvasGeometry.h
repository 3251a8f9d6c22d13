#pragma once

#include "platform/graphics/Blitters.h"
#include "platform/graphics/Canvas.h"

#include <cstdint>

namespace Tavrin::Platform {

// Pixel edges of a rectangle: each edge is rounded on its own, so rectangles that share an
// edge in floating point share it in pixels too (no gaps or overlaps between neighbouring
// tiles). Edges far off any target (script numbers, markup positions) are held at +-2^24
// pixels first, so they neither overflow an int nor wrap around; an edge that is not a number
// makes the span empty.
PixelRect snapRect(const CanvasRect& rect);
// The part of `rect` inside a width x height target.
PixelRect clipRect(const PixelRect& rect, int width, int height);
// The box around two rectangles (an empty one adds nothing).
PixelRect unite(const PixelRect& a, const PixelRect& b);
// Whether two rectangles share a pixel.
inline bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
inline int64_t pixelCount(const PixelRect& rect) {
    return int64_t{rect.w} * rect.h;
}

// How a nearest-texel stretch of `texels` onto `length` pixels picks the texel of a pixel.
enum class StretchSampling {
    // 16.16 steps from half a step in: texel = (pixel + 1/2) * step.
    Centre,
    // Exact whole-number ratio, for stretches too large for 16.16 steps.
    Exact,
};

// The Centre sampling of one axis, for loops that map pixel by pixel.
class NearestSteps {
public:
    NearestSteps(int texels, int length)
        : m_step((static_cast<int64_t>(texels) << 16) / length), m_last(texels - 1) {}
    int texel(int pixel) const {
        const int64_t texel = (m_step / 2 + pixel * m_step) >> 16;
        return static_cast<int>(texel < m_last ? texel : m_last);
    }

private:
    int64_t m_step;
    int64_t m_last;
};

// The texel (0 .. texels - 1) shown by each of `count` pixels from `first` on, of a span of
// `length` pixels. A mirrored span shows its pixels in reverse.
void nearestTexels(int texels, int length, StretchSampling sampling, bool mirrored, int first, int count,
                   int32_t* out);

// The linear-filter taps of each of `count` pixels from `first` on, of a span of `length`
// pixels over `texels` texels: texel centres on pixel centres, clamped at the region's edges.
void linearTaps(int texels, int length, bool mirrored, int first, int count, LinearTap* out);

// One row's run of a rotated draw: its target pixels and their picture places in 16.16.
struct RotationSpan {
    int first = 0, end = 0;
    int64_t u = 0, v = 0, du = 0, dv = 0;
};

// Where the pixels of a rotated draw come from: the drawn picture (the source region already
// stretched to the whole pixels of the destination) is turned clockwise about a centre and
// placed in the bounding box of the result. The fixed-point walk keeps rotated sprites where
// they have always been drawn.
class RotationMap {
public:
    // `picture` is the destination in whole pixels (its size is the stretched picture's);
    // `centreX`/`centreY` are relative to its corner.
    RotationMap(const PixelRect& picture, float centreX, float centreY, double degrees, bool mirrorX,
                bool mirrorY);

    // The target pixels the rotated picture may cover.
    const PixelRect& bounds() const { return m_bounds; }
    // The pixels of row `y` of the target among [from, to) that show the picture, as
    // [first, end); pixel first + k shows picture texel ((u + k * du) >> 16, (v + k * dv) >> 16).
    // False when none do.
    bool row(int y, int from, int to, RotationSpan& span) const;
    // The continuous picture place of the centre of target pixel (x, y), for filtering.
    void place(int x, int y, double& u, double& v) const;

private:
    PixelRect m_picture;
    PixelRect m_bounds; // in target pixels
    float m_centreX, m_centreY;
    int m_turns = -1; // 0..3 quarter turns, or -1 for any other angle
    double m_sin = 0.0, m_cos = 1.0;
    int m_isin = 0, m_icos = 65536;
    bool m_mirrorX, m_mirrorY;
};

// A rotation is refused when its destination is larger than this (4096 x 4096 pixels): the
// limit a script's runaway scale meets.
constexpr int64_t kMaxRotatedPixels = int64_t{4096} * 4096;
bool rotationFits(const CanvasCopy& c);
// The destination of a rotated copy in whole pixels: its corner and size cut to whole pixels.
// False when the copy draws nothing.
bool rotatedPicture(const CanvasCopy& c, PixelRect& picture);
// The rotated copy's map: the picture turns about its exact centre.
RotationMap copyRotation(const CanvasCopy& c, const PixelRect& picture);

} // namespace Tavrin::Platform
