// The blend rows written once over a vector type; included by the SSE2 and the AVX2 table,
// each after switching on its instruction set, with a traits struct `V` giving the operations
// on one register of V::kPixels pixels (loadPart and storePart: the first n of them, 0 < n <
// kPixels, touching no memory past those). Everything here has internal linkage, so no function
// compiled for AVX2 can be picked by the linker for a caller that runs without it.

#include "platform/graphics/Blitters.h"

#include <cstddef>
#include <cstring>

namespace Tavrin::Platform {
namespace {

// x / 255 cut towards zero, exact for every x below 65536 (each lane a product of two bytes).
template <class V> typename V::Reg divide255(typename V::Reg x) {
    return V::srli16(V::mulhiu16(x, V::set16(static_cast<short>(0x8081))), 7);
}

// Two pixels' worth of 16-bit lanes (B, G, R, A each) of source and target, blended.
template <class V, CanvasBlend Mode, bool Modulated>
typename V::Reg blendLanes(typename V::Reg s, typename V::Reg d, typename V::Reg mod) {
    using Reg = typename V::Reg;
    if (Modulated) {
        s = divide255<V>(V::mullo16(s, mod));
    }
    if (Mode == CanvasBlend::None) {
        return s;
    }
    const Reg k255 = V::set16(255);
    const Reg alphaLanes = V::set64(0x00FF000000000000ll); // 255 in each pixel's alpha lane
    const Reg alphaMask = V::set64(static_cast<long long>(0xFFFF000000000000ull));
    const Reg a = V::broadcastAlpha(s);
    const Reg inverse = V::sub16(k255, a);
    switch (Mode) {
    case CanvasBlend::Blend: {
        // Colour lanes times alpha, the alpha lane times 255 (which keeps it).
        const Reg p = divide255<V>(V::mullo16(s, V::max16(a, alphaLanes)));
        return V::add16(p, divide255<V>(V::mullo16(d, inverse)));
    }
    case CanvasBlend::Add: {
        const Reg sum = V::add16(divide255<V>(V::mullo16(s, a)), d); // saturated when packed
        return V::select(alphaMask, d, sum);
    }
    case CanvasBlend::Modulate:
        return V::select(alphaMask, d, divide255<V>(V::mullo16(s, d)));
    default: {
        // (S * D + D * (255 - A)) / 255 = D * k / 255 with k up to 510: split k at 255 so each
        // product fits 16 bits; when k passes 255 the first part divides exactly.
        const Reg k = V::add16(s, inverse);
        const Reg low = V::min16(k, k255);
        const Reg high = V::sub16(k, low);
        const Reg product = V::add16(divide255<V>(V::mullo16(d, low)), divide255<V>(V::mullo16(d, high)));
        return V::select(alphaMask, d, product);
    }
    }
}

// One register of source pixels drawn over one register of target pixels.
template <class V, CanvasBlend Mode, bool Modulated>
inline typename V::Reg blendRegister(typename V::Reg s, typename V::Reg d, typename V::Reg modLanes) {
    const typename V::Reg zero = V::zero();
    const typename V::Reg low =
        blendLanes<V, Mode, Modulated>(V::unpacklo8(s, zero), V::unpacklo8(d, zero), modLanes);
    const typename V::Reg high =
        blendLanes<V, Mode, Modulated>(V::unpackhi8(s, zero), V::unpackhi8(d, zero), modLanes);
    return V::packus16(low, high);
}

template <class V, CanvasBlend Mode, bool Modulated>
inline void blendRowOf(uint32_t* dst, const uint32_t* src, int count, BlitModulation mod) {
    using Reg = typename V::Reg;
    // Lanes B, G, R, A of each pixel.
    const Reg modLanes = V::set64(static_cast<long long>(mod.b) | static_cast<long long>(mod.g) << 16 |
                                  static_cast<long long>(mod.r) << 32 | static_cast<long long>(mod.a) << 48);
    const Reg alphaBits = V::set32(static_cast<int>(0xFF000000u));
    const Reg softBits = V::set32(0x7F000000);
    int i = 0;
    for (; i + V::kPixels <= count; i += V::kPixels) {
        const Reg s = V::load(src + i);
        if (!Modulated && Mode == CanvasBlend::Blend) {
            // Registers of texels whose alphas are all 0 or 255 (transparent, opaque or cut-out
            // texels) need no arithmetic. Such an alpha has all its bits alike, so one shift, one
            // exclusive or and one test tell them from the soft alphas of shadows and edges.
            if (V::noBitsIn(V::xor_(s, V::srli32(s, 1)), softBits)) {
                if (V::noBitsIn(s, alphaBits)) {
                    continue; // all transparent: the target stays
                }
                // Opaque texels replace the target; with transparent ones among them each
                // pixel picks the texel or keeps the target.
                V::store(dst + i,
                         V::allBitsIn(s, alphaBits) ? s : V::select(V::srai32(s, 31), s, V::load(dst + i)));
                continue;
            }
        }
        if (!Modulated && Mode == CanvasBlend::Add && V::noBitsIn(s, alphaBits)) {
            continue; // nothing to add
        }
        V::store(dst + i, blendRegister<V, Mode, Modulated>(s, V::load(dst + i), modLanes));
    }
    if (i < count) {
        // The last few pixels of the row in one register; lanes past the row are neither read
        // nor written.
        const int rest = count - i;
        const Reg s = V::loadPart(src + i, rest);
        V::storePart(dst + i, blendRegister<V, Mode, Modulated>(s, V::loadPart(dst + i, rest), modLanes),
                     rest);
    }
}

template <class V, CanvasBlend Mode>
inline void blendRow(uint32_t* dst, const uint32_t* src, int count, BlitModulation mod) {
    if (mod.identity()) {
        if (Mode == CanvasBlend::None) {
            if (count > 0) {
                std::memcpy(dst, src, static_cast<size_t>(count) * 4);
            }
        } else {
            blendRowOf<V, Mode, false>(dst, src, count, mod);
        }
    } else {
        blendRowOf<V, Mode, true>(dst, src, count, mod);
    }
}

// Row after row, each row as blendRow draws it: the choice of loop and its constants are
// made once for the rectangle, not once a row (a tile or a glyph is a few dozen short rows).
template <class V, CanvasBlend Mode>
void blendRect(uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch, int count,
               int rows, BlitModulation mod) {
    if (count <= 0) {
        return;
    }
    if (mod.identity()) {
        for (int y = 0; y < rows; ++y, dst += dstPitch, src += srcPitch) {
            if (Mode == CanvasBlend::None) {
                std::memcpy(dst, src, static_cast<size_t>(count) * 4);
            } else {
                blendRowOf<V, Mode, false>(dst, src, count, mod);
            }
        }
    } else {
        for (int y = 0; y < rows; ++y, dst += dstPitch, src += srcPitch) {
            blendRowOf<V, Mode, true>(dst, src, count, mod);
        }
    }
}

// A run of one colour alpha-blended over the target: its premultiplied colour is worked out
// once, leaving one product per channel.
template <class V> void blendColourRow(uint32_t* dst, int count, uint32_t argb) {
    using Reg = typename V::Reg;
    const uint32_t a = argb >> 24;
    const auto premultiplied = [a](uint32_t channel) { return static_cast<long long>(channel * a / 255); };
    const Reg colour = V::set64(premultiplied(argb & 0xFF) | premultiplied((argb >> 8) & 0xFF) << 16 |
                                premultiplied((argb >> 16) & 0xFF) << 32 | static_cast<long long>(a) << 48);
    const Reg inverse = V::set16(static_cast<short>(255 - a));
    const Reg zero = V::zero();
    int i = 0;
    for (; i + V::kPixels <= count; i += V::kPixels) {
        const Reg d = V::load(dst + i);
        const Reg low = V::add16(colour, divide255<V>(V::mullo16(V::unpacklo8(d, zero), inverse)));
        const Reg high = V::add16(colour, divide255<V>(V::mullo16(V::unpackhi8(d, zero), inverse)));
        V::store(dst + i, V::packus16(low, high));
    }
    if (i < count) {
        const int rest = count - i;
        const Reg d = V::loadPart(dst + i, rest);
        const Reg low = V::add16(colour, divide255<V>(V::mullo16(V::unpacklo8(d, zero), inverse)));
        const Reg high = V::add16(colour, divide255<V>(V::mullo16(V::unpackhi8(d, zero), inverse)));
        V::storePart(dst + i, V::packus16(low, high), rest);
    }
}

} // namespace
} // namespace Tavrin::Platform
