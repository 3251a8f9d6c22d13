/*
 * Fills a blitter table with routines for four-pixel SSE2 registers. The Sse2 struct wraps the
 * intrinsics under the names that the blendRow, blendRect and blendColourRow templates are
 * instantiated with, so the blending itself is not written here. The two scaling helpers work one
 * output pixel at a time: gatherRow copies by column index, and linearRow mixes four texels, using
 * the register for the four channels of one pixel rather than for four pixels. sse2Blitters hands
 * everything out as one constant table.
 */
#include "platform/graphics/Blitters.h"

#include <emmintrin.h>

#include "platform/graphics/RedrawCost.inl"
#include "platform/graphics/VectorBlitters.inl"

namespace Tavrin::Platform {

namespace {

// Four pixels per register.
struct Sse2 {
    using Reg = __m128i;
    static constexpr int kPixels = 4;
    // The unaligned forms are needed because a uint32_t pointer guarantees only 4-byte alignment,
    // while the aligned ones fault off a 16-byte boundary.
    static Reg load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(uint32_t* p, Reg v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static Reg zero() { return _mm_setzero_si128(); }
    static Reg set16(short v) { return _mm_set1_epi16(v); }
    static Reg set32(int v) { return _mm_set1_epi32(v); }
    static Reg set64(long long v) { return _mm_set1_epi64x(v); }
    static Reg unpacklo8(Reg a, Reg b) { return _mm_unpacklo_epi8(a, b); }
    static Reg unpackhi8(Reg a, Reg b) { return _mm_unpackhi_epi8(a, b); }
    // Reads its input as signed words and saturates to 0..255, so 300 packs to 255 and -5 to 0; a
    // word of 0x8000 or more counts as negative and becomes 0.
    static Reg packus16(Reg a, Reg b) { return _mm_packus_epi16(a, b); }
    static Reg mullo16(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }
    static Reg mulhiu16(Reg a, Reg b) { return _mm_mulhi_epu16(a, b); }
    static Reg srli16(Reg a, int n) { return _mm_srli_epi16(a, n); }
    static Reg add16(Reg a, Reg b) { return _mm_add_epi16(a, b); }
    static Reg sub16(Reg a, Reg b) { return _mm_sub_epi16(a, b); }
    // Signed comparison, here and in max16: a word with its top bit set ranks below zero.
    static Reg min16(Reg a, Reg b) { return _mm_min_epi16(a, b); }
    static Reg max16(Reg a, Reg b) { return _mm_max_epi16(a, b); }
    static Reg and_(Reg a, Reg b) { return _mm_and_si128(a, b); }
    // Works bit by bit, so a lane is taken whole from a or b only if its mask is all ones or all
    // zeros.
    static Reg select(Reg mask, Reg a, Reg b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    // Expects pixels widened to words, two per register. Word 3 of each half is alpha, so B G R A
    // of 10 20 30 128 becomes 128 in all four words.
    static Reg broadcastAlpha(Reg v) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    static Reg xor_(Reg a, Reg b) { return _mm_xor_si128(a, b); }
    static Reg srli32(Reg a, int n) { return _mm_srli_epi32(a, n); }
    // Copies the sign bit downwards: 0x80000000 shifted by 31 gives 0xFFFFFFFF here, but 1 with
    // srli32.
    static Reg srai32(Reg a, int n) { return _mm_srai_epi32(a, n); }
    // Whether a & mask is zero, and whether it is mask, in every pixel.
    static bool noBitsIn(Reg a, Reg mask) {
        // Each matching pixel compares to four 0xFF bytes, and movemask gathers one bit per byte,
        // so 0xFFFF means that all four pixels matched.
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(a, mask), _mm_setzero_si128())) == 0xFFFF;
    }
    static bool allBitsIn(Reg a, Reg mask) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(a, mask), mask)) == 0xFFFF;
    }
    // For the 1 to 3 pixels left at the end of a row: reads exactly n of them, so nothing beyond
    // is touched, and leaves the other lanes zero.
    static Reg loadPart(const uint32_t* p, int n) {
        const Reg first = n >= 2 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))
                                 : _mm_cvtsi32_si128(static_cast<int>(p[0]));
        return n == 3 ? _mm_unpacklo_epi64(first, _mm_cvtsi32_si128(static_cast<int>(p[2]))) : first;
    }
    // Counterpart of loadPart, also for n of 1 to 3. With 3, the low two pixels go out together
    // and the shift by 8 bytes brings the third down to lane 0.
    static void storePart(uint32_t* p, Reg v, int n) {
        if (n == 1) {
            p[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
            return;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
        if (n == 3) {
            p[2] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
        }
    }
};

// The indices are used unchecked, so each must lie within row. They may repeat: columns 0, 0, 1, 1
// double every pixel.
void gatherRow(uint32_t* out, const uint32_t* row, const int32_t* columns, int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = row[columns[i]];
    }
}

// The four channels of one texel as floats: alpha, red, green, blue (the reference's order).
__m128 channels(uint32_t p) {
    // Interleaving with zeros widens bytes to words and then to 32 bits. Alpha must end in lane 0,
    // the one that _mm_cvtss_f32 and _mm_move_ss act on in the filter.
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(p));
    const __m128i words = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
    // B G R A -> A R G B
    const __m128i ordered = _mm_shufflelo_epi16(words, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(ordered, _mm_setzero_si128()));
}

// Same operations in the same order as linearPixel, four channels at once, so the results
// agree to the bit.
uint32_t linearPixelSse2(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, float columnWeight,
                         float rowWeight) {
    const __m128 one = _mm_set_ps(1.0f, 1.0f, 1.0f, 1.0f);
    __m128 sum = _mm_setzero_ps();
    auto add = [&](uint32_t p, float weight) {
        const __m128 texel = channels(p);
        // a = alpha * weight; the colour channels are multiplied by a, alpha's lane by 1.
        const __m128 a = _mm_set1_ps(_mm_cvtss_f32(texel) * weight);
        const __m128 factors = _mm_move_ss(texel, one);
        sum = _mm_add_ps(sum, _mm_mul_ps(factors, a));
    };
    // The four weights add up to 1: columnWeight 0.25 and rowWeight 0.5 give 0.375, 0.125, 0.375
    // and 0.125. Float addition rounds, so another order could change the last bit.
    add(c00, (1 - columnWeight) * (1 - rowWeight));
    add(c10, columnWeight * (1 - rowWeight));
    add(c01, (1 - columnWeight) * rowWeight);
    add(c11, columnWeight * rowWeight);
    const float alpha = _mm_cvtss_f32(sum);
    // Keeps a fully transparent sum out of the division below; written as a negation, it catches
    // NaN too.
    if (!(alpha > 0.0f)) {
        return 0;
    }
    const __m128 half = _mm_set1_ps(0.5f);
    // Colour lanes divided by the alpha sum; the alpha lane itself is kept.
    const __m128 divisor = _mm_move_ss(_mm_set1_ps(alpha), one);
    __m128 value = _mm_add_ps(_mm_div_ps(sum, divisor), half);
    value = _mm_min_ps(_mm_max_ps(value, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    // Truncation after the added half rounds to nearest. Opaque red and transparent green at equal
    // weight sum to alpha 127.5, which gives 128, while red divides back to 255: the result is
    // 0x80FF0000, with no green bleeding in.
    const __m128i whole = _mm_cvttps_epi32(value); // A R G B
    const __m128i words = _mm_packs_epi32(whole, whole);
    const __m128i ordered = _mm_shufflelo_epi16(words, _MM_SHUFFLE(0, 1, 2, 3)); // B G R A
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(ordered, ordered)));
}

void linearRow(uint32_t* out, const uint32_t* row0, const uint32_t* row1, float rowWeight,
               const LinearTap* taps, int count) {
    for (int i = 0; i < count; ++i) {
        const LinearTap& tap = taps[i];
        out[i] =
            linearPixelSse2(row0[tap.i0], row0[tap.i1], row1[tap.i0], row1[tap.i1], tap.weight, rowWeight);
    }
}

} // namespace

// Shared with the AVX2 table, which has no wider form of the per-pixel filter.
void sse2LinearRow(uint32_t* out, const uint32_t* row0, const uint32_t* row1, float rowWeight,
                   const LinearTap* taps, int count) {
    linearRow(out, row0, row1, rowWeight, taps, count);
}

// The table is built on the first call and lives until the program ends, so the reference may be
// kept.
const BlitterTable& sse2Blitters() {
    static const BlitterTable table{"sse2",
                                    {blendRow<Sse2, CanvasBlend::None>, blendRow<Sse2, CanvasBlend::Blend>,
                                     blendRow<Sse2, CanvasBlend::Add>, blendRow<Sse2, CanvasBlend::Modulate>,
                                     blendRow<Sse2, CanvasBlend::Multiply>},
                                    {blendRect<Sse2, CanvasBlend::None>, blendRect<Sse2, CanvasBlend::Blend>,
                                     blendRect<Sse2, CanvasBlend::Add>,
                                     blendRect<Sse2, CanvasBlend::Modulate>,
                                     blendRect<Sse2, CanvasBlend::Multiply>},
                                    blendColourRow<Sse2>,
                                    gatherRow,
                                    linearRow,
                                    redrawCost};
    return table;
}

} // namespace Tavrin::Platform
