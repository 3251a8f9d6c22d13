/*
 * Computes one blended pixel in integers: the modulation scales the source first, then the mode,
 * fixed at compile time, combines it with the target.
 */
#pragma once

#include "platform/graphics/Blitters.h"

#include <cstdint>

namespace Tavrin::Platform {

static inline uint32_t atMost255(uint32_t value) {
    return value < 255 ? value : 255;
}

// One pixel of the reference blend (see BlitterTable).
// Internal linkage: a copy compiled for AVX2 must never stand in for the others'.
template <CanvasBlend Mode> static inline uint32_t blendPixel(uint32_t d, uint32_t s, BlitModulation mod) {
    uint32_t sa = s >> 24, sr = (s >> 16) & 0xFF, sg = (s >> 8) & 0xFF, sb = s & 0xFF;
    // Division rounds down: 200 with a modulation of 128 gives 25600 / 255 = 100, while 255 leaves
    // the channel unchanged.
    sr = sr * mod.r / 255;
    sg = sg * mod.g / 255;
    sb = sb * mod.b / 255;
    sa = sa * mod.a / 255;
    if (Mode == CanvasBlend::None) {
        return (sa << 24) | (sr << 16) | (sg << 8) | sb;
    }
    const uint32_t da = d >> 24, dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
    const uint32_t inverse = 255 - sa;
    // Blend alone replaces this alpha; the other modes below keep the target's.
    uint32_t ra = da, rr, rg, rb;
    switch (Mode) {
    case CanvasBlend::Blend:
        // No clamp is needed: the terms are at most sa and 255 - sa, so they can't pass 255
        // together.
        rr = sr * sa / 255 + dr * inverse / 255;
        rg = sg * sa / 255 + dg * inverse / 255;
        rb = sb * sa / 255 + db * inverse / 255;
        ra = sa + da * inverse / 255;
        break;
    case CanvasBlend::Add:
        rr = atMost255(sr * sa / 255 + dr);
        rg = atMost255(sg * sa / 255 + dg);
        rb = atMost255(sb * sa / 255 + db);
        break;
    case CanvasBlend::Modulate:
        rr = sr * dr / 255;
        rg = sg * dg / 255;
        rb = sb * db / 255;
        break;
    default: // Multiply
        // The sum can overflow a channel: source and target 255 with sa 0 give 510, cut to 255.
        rr = atMost255((sr * dr + dr * inverse) / 255);
        rg = atMost255((sg * dg + dg * inverse) / 255);
        rb = atMost255((sb * db + db * inverse) / 255);
        break;
    }
    return (ra << 24) | (rr << 16) | (rg << 8) | rb;
}

} // namespace Tavrin::Platform
