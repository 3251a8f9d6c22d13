/*
 * Draws rows and rectangles one pixel at a time in plain C++ and offers the loops through a table
 * of function pointers. A rectangle runs the row loop for each of its rows, and the row loop
 * leaves the arithmetic to blendPixel. linearPixel has external linkage because the canvas also
 * calls it directly for rotated pictures.
 */
#include "platform/graphics/Blitters.h"
#include "platform/graphics/RedrawCost.inl"
#include "platform/graphics/ScalarPixel.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Tavrin::Platform {

namespace {

template <CanvasBlend Mode> void blendRow(uint32_t* dst, const uint32_t* src, int count, BlitModulation mod) {
    // Unmodulated replacement gives the source itself, so the row is copied whole. A negative
    // count would become a huge size_t, hence the test.
    if (Mode == CanvasBlend::None && mod.identity()) {
        if (count > 0) {
            std::memcpy(dst, src, static_cast<size_t>(count) * 4);
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        dst[i] = blendPixel<Mode>(dst[i], src[i], mod);
    }
}

template <CanvasBlend Mode>
void blendRect(uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch, int count,
               int rows, BlitModulation mod) {
    // Pitches count pixels, not bytes. A negative srcPitch walks the source upwards, which is how
    // a vertically flipped copy is drawn.
    for (int y = 0; y < rows; ++y, dst += dstPitch, src += srcPitch) {
        blendRow<Mode>(dst, src, count, mod);
    }
}

void blendColourRow(uint32_t* dst, int count, uint32_t argb) {
    for (int i = 0; i < count; ++i) {
        dst[i] = blendPixel<CanvasBlend::Blend>(dst[i], argb, BlitModulation{});
    }
}

void gatherRow(uint32_t* out, const uint32_t* row, const int32_t* columns, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = row[columns[i]];
    }
}

void linearRow(uint32_t* out, const uint32_t* row0, const uint32_t* row1, float rowWeight,
               const LinearTap* taps, int count) {
    for (int i = 0; i < count; ++i) {
        const LinearTap& tap = taps[i];
        out[i] = linearPixel(row0[tap.i0], row0[tap.i1], row1[tap.i0], row1[tap.i1], tap.weight, rowWeight);
    }
}

} // namespace

uint32_t linearPixel(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, float columnWeight,
                     float rowWeight) {
    float sum[4] = {0, 0, 0, 0};
    auto add = [&](uint32_t p, float weight) {
        // Colour is weighted by alpha too: opaque red and transparent black at half weight each
        // sum to alpha 127.5 and red 255 * 127.5, which gives red 255 at alpha 128.
        const float a = static_cast<float>(p >> 24) * weight;
        sum[0] += a;
        sum[1] += static_cast<float>((p >> 16) & 0xFF) * a;
        sum[2] += static_cast<float>((p >> 8) & 0xFF) * a;
        sum[3] += static_cast<float>(p & 0xFF) * a;
    };
    add(c00, (1 - columnWeight) * (1 - rowWeight));
    add(c10, columnWeight * (1 - rowWeight));
    add(c01, (1 - columnWeight) * rowWeight);
    add(c11, columnWeight * rowWeight);
    // Without alpha the division below would be 0 / 0.
    if (!(sum[0] > 0.0f)) {
        return 0;
    }
    auto channel = [&](float premultiplied) {
        return static_cast<uint32_t>(std::clamp(premultiplied / sum[0] + 0.5f, 0.0f, 255.0f));
    };
    return (static_cast<uint32_t>(std::clamp(sum[0] + 0.5f, 0.0f, 255.0f)) << 24) | (channel(sum[1]) << 16) |
           (channel(sum[2]) << 8) | channel(sum[3]);
}

const BlitterTable& scalarBlitters() {
    // The canvas indexes both lists with the numeric value of CanvasBlend, so their order must
    // follow that enum.
    static const BlitterTable table{
        "scalar",
        {blendRow<CanvasBlend::None>, blendRow<CanvasBlend::Blend>, blendRow<CanvasBlend::Add>,
         blendRow<CanvasBlend::Modulate>, blendRow<CanvasBlend::Multiply>},
        {blendRect<CanvasBlend::None>, blendRect<CanvasBlend::Blend>, blendRect<CanvasBlend::Add>,
         blendRect<CanvasBlend::Modulate>, blendRect<CanvasBlend::Multiply>},
        blendColourRow,
        gatherRow,
        linearRow,
        redrawCost};
    return table;
}

} // namespace Tavrin::Platform
