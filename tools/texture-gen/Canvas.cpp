/*
 * Draws antialiased shapes on an RGBA image that starts out clear. A shape is a function giving
 * the signed distance in pixels from a point to its outline, negative inside, and the free
 * functions at the end supply the common ones. Painting samples that distance at pixel centres,
 * turns it into coverage and composites the colour, so later shapes cover earlier ones.
 */
#include "tools/texture-gen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Tavrin::Tools::TextureGen {

Canvas::Canvas(uint32_t width, uint32_t height) {
    m_image.width = width;
    m_image.height = height;
    m_image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
}

void Canvas::paint(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& distance,
                   const Rgba& color) {
    paint(x0, y0, x1, y1, distance, [&color](float, float) { return color; });
}

void Canvas::paint(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& distance,
                   const std::function<Rgba(float, float)>& color) {
    // Clipping here keeps the unchecked pixel index in blend() in range; a rectangle wholly
    // outside the image leaves the loops empty.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, static_cast<int>(m_image.width));
    y1 = std::min(y1, static_cast<int>(m_image.height));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // Distance -0.5 or less gives full coverage, 0 gives half, 0.25 gives a quarter, and
            // 0.5 or more gives none.
            const float coverage = std::clamp(0.5f - distance(px, py), 0.0f, 1.0f);
            if (coverage > 0.0f) {
                blend(static_cast<uint32_t>(x), static_cast<uint32_t>(y), color(px, py), coverage);
            }
        }
    }
}

void Canvas::blend(uint32_t x, uint32_t y, const Rgba& color, float coverage) {
    uint8_t* p = &m_image.pixels[(static_cast<size_t>(y) * m_image.width + x) * 4];
    const float srcA = std::clamp(color.a, 0.0f, 1.0f) * coverage;
    const float dstA = static_cast<float>(p[3]) / 255.0f;
    const float outA = srcA + dstA * (1.0f - srcA);
    // Dividing by outA keeps the stored colour straight: white at coverage 0.5 on a clear pixel
    // stays 255 with alpha 128. The zero test avoids 0/0.
    auto channel = [&](int i, float src) {
        const float dst = static_cast<float>(p[i]) / 255.0f;
        const float out = outA > 0.0f ? (src * srcA + dst * dstA * (1.0f - srcA)) / outA : 0.0f;
        p[i] = static_cast<uint8_t>(std::lround(std::clamp(out, 0.0f, 1.0f) * 255.0f));
    };
    channel(0, color.r);
    channel(1, color.g);
    channel(2, color.b);
    p[3] = static_cast<uint8_t>(std::lround(outA * 255.0f));
}

float circleDistance(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

float ellipseDistance(float x, float y, float cx, float cy, float rx, float ry) {
    const float nx = (x - cx) / rx;
    const float ny = (y - cy) / ry;
    return (std::hypot(nx, ny) - 1.0f) * std::min(rx, ry);
}

float boxDistance(float x, float y, float left, float top, float right, float bottom, float radius) {
    const float cx = (left + right) / 2.0f;
    const float cy = (top + bottom) / 2.0f;
    // Measures from a core shrunk by the radius, which the return subtracts again: for a box from
    // 0 to 10 with radius 2, x = 10 gives 5 - 3 = 2, then 0.
    const float qx = std::abs(x - cx) - ((right - left) / 2.0f - radius);
    const float qy = std::abs(y - cy) - ((bottom - top) / 2.0f - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float segmentDistance(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float length2 = dx * dx + dy * dy;
    // Clamping t rounds the ends; a zero-length segment becomes a disc.
    const float t = length2 > 0.0f ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) - halfWidth;
}

float ringDistance(float x, float y, float cx, float cy, float radius, float halfWidth) {
    return std::abs(circleDistance(x, y, cx, cy, radius)) - halfWidth;
}

} // namespace Tavrin::Tools::TextureGen
