#pragma once

#include "tools/bmfont-gen/PngWriter.h"

#include <cstdint>
#include <functional>

namespace Tavrin::Tools::TextureGen {

// A straight-alpha RGBA colour with components 0 to 1.
struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

// Drawing on an RGBA image by coverage: shapes are signed-distance functions (negative inside)
// whose edges are smoothed over one pixel, composited "over" what is already there.
class Canvas {
public:
    Canvas(uint32_t width, uint32_t height);

    uint32_t width() const { return m_image.width; }
    uint32_t height() const { return m_image.height; }
    const BmfontGen::RgbaImage& image() const { return m_image; }

    // Paints `color` over the pixels of the rectangle [x0, x1) x [y0, y1) where the shape's
    // distance (taken at the pixel centre) is below zero, with a soft one-pixel edge.
    void paint(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& distance,
               const std::function<Rgba(float, float)>& color);
    void paint(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& distance,
               const Rgba& color);

private:
    void blend(uint32_t x, uint32_t y, const Rgba& color, float coverage);

    BmfontGen::RgbaImage m_image;
};

// Signed distances.
float circleDistance(float x, float y, float cx, float cy, float radius);
// Near enough for drawing: exact on the axes, scaled by the shorter radius.
float ellipseDistance(float x, float y, float cx, float cy, float rx, float ry);
float boxDistance(float x, float y, float left, float top, float right, float bottom, float radius);
float segmentDistance(float x, float y, float ax, float ay, float bx, float by, float halfWidth);
float ringDistance(float x, float y, float cx, float cy, float radius, float halfWidth);

} // namespace Tavrin::Tools::TextureGen
