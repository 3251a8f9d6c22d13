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
    const int quarter = static_cast<int>(degrees / 90.0);
    const bool quarterTurn = quarter == degrees / 90.0;
    if (quarterTurn) {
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

bool RotationMap::row(int y, int from, int to, int& first, int& end, int32_t* u, int32_t* v) const {
    const int w = m_picture.w, h = m_picture.h;
    const int ry = y - m_bounds.y;
    first = end = 0;
    from = std::max(from, m_bounds.x);
    to = std::min(to, m_bounds.x + m_bounds.w);
    if (ry < 0 || ry >= m_bounds.h || from >= to) {
        return false;
    }
    if (m_turns >= 0) {
        for (int x = from; x < to; ++x) {
            const int rx = x - m_bounds.x;
            int px, py;
            switch (m_turns) {
            case 0:
                px = rx, py = ry;
                break;
            case 1:
                px = ry, py = h - 1 - rx;
                break;
            case 2:
                px = w - 1 - rx, py = h - 1 - ry;
                break;
            default:
                px = w - 1 - ry, py = rx;
                break;
            }
            u[x - from] = m_mirrorX ? w - 1 - px : px;
            v[x - from] = m_mirrorY ? h - 1 - py : py;
        }
        first = from;
        end = to;
        return true;
    }
    constexpr int kHalf = 1 << 15;
    const double fromX = (m_bounds.x - m_picture.x) + 0.5 - m_centreX;
    const double fromY = (m_bounds.y - m_picture.y) + ry + 0.5 - m_centreY;
    const int cx = static_cast<int>(m_centreX * 65536.0), cy = static_cast<int>(m_centreY * 65536.0);
    // The walk starts at the box's first column and steps one column at a time.
    const int64_t startX = static_cast<int>((m_icos * fromX - m_isin * fromY) + cx - kHalf);
    const int64_t startY = static_cast<int>((m_isin * fromX + m_icos * fromY) + cy - kHalf);
    first = -1;
    int64_t sdx = startX + (from - m_bounds.x) * int64_t{m_icos};
    int64_t sdy = startY + (from - m_bounds.x) * int64_t{m_isin};
    for (int x = from; x < to; ++x, sdx += m_icos, sdy += m_isin) {
        const int dx = static_cast<int>(sdx >> 16);
        const int dy = static_cast<int>(sdy >> 16);
        if (static_cast<unsigned>(dx) < static_cast<unsigned>(w) &&
            static_cast<unsigned>(dy) < static_cast<unsigned>(h)) {
            if (first < 0) {
                first = x;
            }
            end = x + 1;
            u[x - from] = m_mirrorX ? w - 1 - dx : dx;
            v[x - from] = m_mirrorY ? h - 1 - dy : dy;
        } else if (first >= 0) {
            break; // the inside of a row is one run: both tests are monotonic along it
        }
    }
    if (first < 0) {
        first = end = 0;
        return false;
    }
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

} // namespace Tavrin::Platform
