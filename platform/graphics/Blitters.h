#pragma once

#include "platform/graphics/Canvas.h"

#include <cstddef>
#include <cstdint>

namespace Tavrin::Platform {

// The factors every drawn texel is multiplied by (255 = unchanged).
struct BlitModulation {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool identity() const { return (r & g & b & a) == 255; }
};

// One tap of a linear filter along one axis: the two texels it mixes (already clamped to the
// sampled region) and the weight of the second.
struct LinearTap {
    int i0 = 0, i1 = 0;
    float weight = 0.0f;
};

// The edges of `count` rectangles of one target, each kind in a list of its own (x0 <= x1,
// y0 <= y1), all of them inside the target.
struct EdgeLists {
    const int32_t* x0;
    const int32_t* y0;
    const int32_t* x1;
    const int32_t* y1;
    size_t count;
};

// The pixel loops of the software canvas, one table per instruction set. Every entry of every
// table gives exactly the pixels (and the figures) of the scalar table, which is the reference:
// a drawn pixel S
// meets the target pixel D as CanvasBlend describes, in whole numbers, each product divided by
// 255 and cut towards zero, in this order:
//   S.rgb = S.rgb * mod.rgb / 255, S.a = S.a * mod.a / 255 (colour and alpha modulation);
//   Blend and Add first premultiply: P.rgb = S.rgb * S.a / 255;
//   None:     D = S
//   Blend:    D.rgb = P.rgb + D.rgb * (255 - S.a) / 255, D.a = S.a + D.a * (255 - S.a) / 255
//   Add:      D.rgb = min(255, P.rgb + D.rgb), D.a kept
//   Modulate: D.rgb = S.rgb * D.rgb / 255, D.a kept
//   Multiply: D.rgb = min(255, (S.rgb * D.rgb + D.rgb * (255 - S.a)) / 255), D.a kept
struct BlitterTable {
    const char* name;
    // Draws `count` source pixels over as many target pixels (one row); indexed by CanvasBlend.
    using BlendRow = void (*)(uint32_t* dst, const uint32_t* src, int count, BlitModulation mod);
    BlendRow blendRow[5];
    // Draws `rows` rows of `count` source pixels, each as blendRow would; each next row lies
    // `dstPitch` and `srcPitch` pixels further on (a negative pitch goes up).
    using BlendRect = void (*)(uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch,
                               int count, int rows, BlitModulation mod);
    BlendRect blendRect[5];
    // Alpha-blends one colour over `count` target pixels (a blended fill's row).
    void (*blendColourRow)(uint32_t* dst, int count, uint32_t argb);
    // out[i] = row[columns[i]]: the texels of one row of a nearest-texel stretch.
    void (*gatherRow)(uint32_t* out, const uint32_t* row, const int32_t* columns, int count);
    // One row of a linear stretch on premultiplied colours: each output pixel mixes the texels
    // taps[i].i0 and taps[i].i1 of rows `row0` and `row1` (weight `rowWeight` for row1), then
    // returns to straight alpha, rounded to nearest.
    void (*linearRow)(uint32_t* out, const uint32_t* row0, const uint32_t* row1, float rowWeight,
                      const LinearTap* taps, int count);
    // A rough cost, in pixels drawn, of drawing again inside [x0, x1) x [y0, y1) the draws whose
    // edges are given, the part inside the target (RedrawCost.inl tells how it is counted).
    int64_t (*redrawCost)(const EdgeLists& draws, int x0, int y0, int x1, int y1);
};

// The reference, plain C++.
const BlitterTable& scalarBlitters();
// SSE2, present on every x86-64 processor.
const BlitterTable& sse2Blitters();
// AVX2; null when this processor lacks it.
const BlitterTable* avx2Blitters();
// The fastest table this processor runs, chosen on first use.
const BlitterTable& fastestBlitters();

// One pixel of a linear filter, shared by every table so that all of them round alike: the
// four texels c00, c10 (next column), c01 (next row), c11 with the weights of the second
// column and the second row.
uint32_t linearPixel(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, float columnWeight,
                     float rowWeight);

} // namespace Tavrin::Platform
