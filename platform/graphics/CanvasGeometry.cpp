#include "platform/graphics/CanvasGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tavrin::Platform {

namespace {

int snapEdge(float edge) {
    constexpr float kLimit = 16777216.0f;
    if (std::isnan(edge)) {
        return 0;
    }
    return static_cast<int>(std::floor(std::clamp(edge, -kLimit, kLimit) + 0.5f));
}

void snapSpan(float start, float length, int& first, int& end) {
    first = snapEdge(start);
    end = std::isnan(start + length) ? first : snapEdge(start + length);
}

} // namespace

PixelRect snapRect(const CanvasRect& rect) {
    int x0, x1, y0, y1;
    snapSpan(rect.x, rect.w, x0, x1);
    snapSpan(rect.y, rect.h, y0, y1);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

PixelRect clipRect(const PixelRect& rect, int width, int height) {
    const int64_t x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{rect.x} + rect.w, width);
    const int64_t y1 = std::min<int64_t>(int64_t{rect.y} + rect.h, height);
    if (x1 <= x0 || y1 <= y0) {
        return PixelRect{};
    }
    return PixelRect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                     static_cast<int>(y1 - y0)};
}

void nearestTexels(int texels, int length, StretchSampling sampling, bool mirrored, int first, int count,
                   int32_t* out) {
    if (sampling == StretchSampling::Exact) {
        for (int i = 0; i < count; ++i) {
            const int64_t texel = static_cast<int64_t>(first + i) * texels / length;
            const int clamped = static_cast<int>(std::clamp<int64_t>(texel, 0, texels - 1));
            out[i] = mirrored ? texels - 1 - clamped : clamped;
        }
        return;
    }
    const NearestSteps steps(texels, length);
    for (int i = 0; i < count; ++i) {
        out[i] = steps.texel(mirrored ? length - 1 - (first + i) : first + i);
    }
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

void linearTaps(int texels, int length, bool mirrored, int first, int count, LinearTap* out) {
    for (int i = 0; i < count; ++i) {
        const int pixel = mirrored ? length - 1 - (first + i) : first + i;
        const float position =
            (static_cast<float>(pixel) + 0.5f) * static_cast<float>(texels) / static_cast<float>(length) -
            0.5f;
        const float base = std::floor(position);
        LinearTap& tap = out[i];
        tap.i0 = std::clamp(static_cast<int>(base), 0, texels - 1);
        tap.i1 = std::clamp(static_cast<int>(base) + 1, 0, texels - 1);
        tap.weight = position < 0.0f ? 0.0f : position - base;
    }
}

RotationMap::RotationMap(const PixelRect& picture, float centreX, float centreY, double degrees, bool mirrorX,
                         bool mirrorY)
    : m_picture(picture), m_centreX(centreX), m_centreY(centreY), m_mirrorX(mirrorX), m_mirrorY(mirrorY) {
    const double radians = degrees * (std::numbers::pi / 180.0);
    m_sin = std::sin(radians);
    m_cos = std::cos(radians);
    // The walk turns the other way, from target back to picture; quarter turns take exact
    // factors (and an exact copy of the texels).
    double sinWalk = -m_sin, cosWalk = m_cos;
    // An angle of more turns than an int holds is no quarter turn: its sine and cosine decide.
    const double quarters = degrees / 90.0;
    const bool quarterTurn = std::fabs(quarters) < 1e9 && quarters == std::trunc(quarters);
    if (quarterTurn) {
        const int quarter = static_cast<int>(quarters);
        m_turns = ((quarter % 4) + 4) % 4;
        cosWalk = m_turns & 1 ? 0.0 : (m_turns == 0 ? 1.0 : -1.0);
        sinWalk = m_turns & 1 ? (m_turns == 1 ? -1.0 : 1.0) : 0.0;
    }
    // The box of the turned centres of the corner pixels, in whole pixels relative to the
    // picture's corner.
    const double cx = centreX, cy = centreY;
    const double right = picture.w - 0.5, bottom = picture.h - 0.5;
    double xs[4], ys[4];
    const double cornersX[4] = {0.5, right, 0.5, right}, cornersY[4] = {0.5, 0.5, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
        const double dx = cornersX[i] - cx, dy = cornersY[i] - cy;
        xs[i] = dx * m_cos - dy * m_sin + cx;
        ys[i] = dx * m_sin + dy * m_cos + cy;
    }
    const int minX = static_cast<int>(std::floor(std::min({xs[0], xs[1], xs[2], xs[3]})));
    const int maxX = static_cast<int>(std::ceil(std::max({xs[0], xs[1], xs[2], xs[3]})));
    const int minY = static_cast<int>(std::floor(std::min({ys[0], ys[1], ys[2], ys[3]})));
    const int maxY = static_cast<int>(std::ceil(std::max({ys[0], ys[1], ys[2], ys[3]})));
    m_bounds = PixelRect{minX, minY, maxX - minX, maxY - minY};
    if (quarterTurn) {
        m_bounds.w = m_turns & 1 ? picture.h : picture.w;
        m_bounds.h = m_turns & 1 ? picture.w : picture.h;
    }
    m_isin = static_cast<int>(sinWalk * 65536.0);
    m_icos = static_cast<int>(cosWalk * 65536.0);
    m_bounds.x += picture.x;
    m_bounds.y += picture.y;
}

namespace {

int64_t floorDivide(int64_t a, int64_t b) { // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The steps k in [0, count) with 0 <= start + k * step < limit, as [low, high).
void stepsInside(int64_t start, int64_t step, int64_t limit, int64_t count, int64_t& low, int64_t& high) {
    if (step == 0) {
        low = 0;
        high = start >= 0 && start < limit ? count : 0;
    } else if (step > 0) {
        low = floorDivide(-start + step - 1, step);
        high = floorDivide(limit - start + step - 1, step);
    } else {
        low = floorDivide(start - limit, -step) + 1;
        high = floorDivide(start, -step) + 1;
    }
    low = std::clamp<int64_t>(low, 0, count);
    high = std::clamp<int64_t>(high, low, count);
}

} // namespace

bool RotationMap::row(int y, int from, int to, RotationSpan& span) const {
    constexpr int64_t kOne = 1 << 16;
    const int64_t w = m_picture.w, h = m_picture.h;
    const int ry = y - m_bounds.y;
    from = std::max(from, m_bounds.x);
    to = std::min(to, m_bounds.x + m_bounds.w);
    if (ry < 0 || ry >= m_bounds.h || from >= to) {
        return false;
    }
    // Picture places of the pixel at `from`, and their steps along the row, in 16.16.
    int64_t u, v, du, dv;
    const int64_t rx = from - m_bounds.x;
    int64_t first = 0, end = to - from;
    if (m_turns >= 0) {
        // Quarter turns cover their whole box; places are whole texels.
        switch (m_turns) {
        case 0:
            u = rx * kOne, v = ry * kOne, du = kOne, dv = 0;
            break;
        case 1:
            u = ry * kOne, v = (h - 1 - rx) * kOne, du = 0, dv = -kOne;
            break;
        case 2:
            u = (w - 1 - rx) * kOne, v = (h - 1 - ry) * kOne, du = -kOne, dv = 0;
            break;
        default:
            u = (w - 1 - ry) * kOne, v = rx * kOne, du = 0, dv = kOne;
            break;
        }
    } else {
        constexpr int kHalf = 1 << 15;
        const double fromX = (m_bounds.x - m_picture.x) + 0.5 - m_centreX;
        const double fromY = (m_bounds.y - m_picture.y) + ry + 0.5 - m_centreY;
        // 16.16 places of a picture up to 2^24 pixels long need more than an int.
        const int64_t cx = static_cast<int64_t>(m_centreX * 65536.0);
        const int64_t cy = static_cast<int64_t>(m_centreY * 65536.0);
        // The walk starts at the box's first column and steps one column at a time.
        u = static_cast<int64_t>((m_icos * fromX - m_isin * fromY) + cx - kHalf) + rx * m_icos;
        v = static_cast<int64_t>((m_isin * fromX + m_icos * fromY) + cy - kHalf) + rx * m_isin;
        du = m_icos;
        dv = m_isin;
        // Only the run where both places fall inside the picture.
        int64_t lowU, highU, lowV, highV;
        stepsInside(u, du, w * kOne, end, lowU, highU);
        stepsInside(v, dv, h * kOne, end, lowV, highV);
        first = std::max(lowU, lowV);
        end = std::min(highU, highV);
        if (first >= end) {
            return false;
        }
    }
    // A mirrored place counts from the far edge: w - 1 - floor(u) = floor((w * 1 - 1/65536 - u)).
    if (m_mirrorX) {
        u = w * kOne - 1 - u, du = -du;
    }
    if (m_mirrorY) {
        v = h * kOne - 1 - v, dv = -dv;
    }
    span.first = from + static_cast<int>(first);
    span.end = from + static_cast<int>(end);
    span.u = u + first * du;
    span.v = v + first * dv;
    span.du = du;
    span.dv = dv;
    return true;
}

void RotationMap::place(int x, int y, double& u, double& v) const {
    const double px = x + 0.5 - (m_picture.x + static_cast<double>(m_centreX));
    const double py = y + 0.5 - (m_picture.y + static_cast<double>(m_centreY));
    u = m_cos * px + m_sin * py + m_centreX;
    v = -m_sin * px + m_cos * py + m_centreY;
    if (m_mirrorX) {
        u = m_picture.w - u;
    }
    if (m_mirrorY) {
        v = m_picture.h - v;
    }
}

namespace {

// A rotated picture's corner and sides are held within this many pixels (2^25) of the origin
// before they become ints. A picture that fits kMaxRotatedPixels and covers any pixel is at most
// 2^24 pixels long, so turned about its centre one whose corner lies beyond this limit reaches
// no target either way.
constexpr float kRotatedEdgeLimit = 33554432.0f;

int rotatedEdge(float edge) {
    return static_cast<int>(std::clamp(edge, -kRotatedEdgeLimit, kRotatedEdgeLimit));
}

} // namespace

bool rotationFits(const CanvasCopy& c) {
    return std::fabs(static_cast<double>(c.dst.w)) * std::fabs(static_cast<double>(c.dst.h)) <=
           static_cast<double>(kMaxRotatedPixels);
}

bool rotatedPicture(const CanvasCopy& c, PixelRect& picture) {
    if (!rotationFits(c) || std::isnan(c.dst.x) || std::isnan(c.dst.y)) {
        return false;
    }
    const float width = std::clamp(c.dst.w, 0.0f, kRotatedEdgeLimit);
    const float height = std::clamp(c.dst.h, 0.0f, kRotatedEdgeLimit);
    picture = PixelRect{rotatedEdge(c.dst.x), rotatedEdge(c.dst.y), rotatedEdge(width), rotatedEdge(height)};
    return !picture.empty();
}

RotationMap copyRotation(const CanvasCopy& c, const PixelRect& picture) {
    const float width = std::clamp(c.dst.w, 0.0f, kRotatedEdgeLimit);
    const float height = std::clamp(c.dst.h, 0.0f, kRotatedEdgeLimit);
    return RotationMap(picture, width / 2.0f, height / 2.0f, c.angleDegrees, c.flipHorizontal,
                       c.flipVertical);
}

} // namespace Tavrin::Platform
