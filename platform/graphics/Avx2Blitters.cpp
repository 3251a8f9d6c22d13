/*
 * Supplies the AVX2 table of pixel loops. The Avx2 struct wraps the register operations that the
 * blend templates are written against, and kTable collects their instances for each blend mode
 * together with a gather loop written here and the linear row shared with SSE2. The two .inl files
 * are included inside the target region so that their code is compiled for AVX2 as well, while the
 * ordinary headers stay outside it.
 */
#include "platform/graphics/Blitters.h"

#include <immintrin.h>

#include <cstring>

// Everything below is compiled for AVX2 and only reached after the processor was asked.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "platform/graphics/RedrawCost.inl"
#include "platform/graphics/VectorBlitters.inl"

namespace Tavrin::Platform {

// Goes into the table below unchanged, so linear stretches have no separate AVX2 loop.
void sse2LinearRow(uint32_t* out, const uint32_t* row0, const uint32_t* row1, float rowWeight,
                   const LinearTap* taps, int count);

namespace {

// Eight pixels per register; the 16-bit operations work within each 128-bit half, which the
// unpack and pack pairs undo alike.
struct Avx2 {
    using Reg = __m256i;
    static constexpr int kPixels = 8;
    // Unaligned access, since a row may start at any pixel.
    static Reg load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(uint32_t* p, Reg v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static Reg zero() { return _mm256_setzero_si256(); }
    static Reg set16(short v) { return _mm256_set1_epi16(v); }
    static Reg set32(int v) { return _mm256_set1_epi32(v); }
    static Reg set64(long long v) { return _mm256_set1_epi64x(v); }
    // With zero as `b` this widens pixels 0, 1, 4 and 5 to 16 bits a channel, and unpackhi8 widens
    // 2, 3, 6 and 7; packus16 of the two restores the order 0 to 7.
    static Reg unpacklo8(Reg a, Reg b) { return _mm256_unpacklo_epi8(a, b); }
    static Reg unpackhi8(Reg a, Reg b) { return _mm256_unpackhi_epi8(a, b); }
    // Reads its input as signed and saturates: 300 becomes 255 and -5 becomes 0.
    static Reg packus16(Reg a, Reg b) { return _mm256_packus_epi16(a, b); }
    static Reg mullo16(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
    static Reg mulhiu16(Reg a, Reg b) { return _mm256_mulhi_epu16(a, b); }
    static Reg srli16(Reg a, int n) { return _mm256_srli_epi16(a, n); }
    static Reg add16(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
    static Reg sub16(Reg a, Reg b) { return _mm256_sub_epi16(a, b); }
    // Compares signed values, so 0x8000 and above count as negative; the same holds for max16.
    static Reg min16(Reg a, Reg b) { return _mm256_min_epi16(a, b); }
    static Reg max16(Reg a, Reg b) { return _mm256_max_epi16(a, b); }
    static Reg and_(Reg a, Reg b) { return _mm256_and_si256(a, b); }
    // Works bit by bit: a lane is taken whole only where the mask is all ones or all zeros.
    static Reg select(Reg mask, Reg a, Reg b) {
        return _mm256_or_si256(_mm256_and_si256(mask, a), _mm256_andnot_si256(mask, b));
    }
    // Expects widened pixels and copies word 3, the alpha, over all four words of each pixel. One
    // shuffle serves the lower pixel of each half, the other the upper.
    static Reg broadcastAlpha(Reg v) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)),
                                      _MM_SHUFFLE(3, 3, 3, 3));
    }
    static Reg xor_(Reg a, Reg b) { return _mm256_xor_si256(a, b); }
    static Reg srli32(Reg a, int n) { return _mm256_srli_epi32(a, n); }
    static Reg srai32(Reg a, int n) { return _mm256_srai_epi32(a, n); }
    // Whether a & mask is zero, and whether it is mask, in every pixel.
    static bool noBitsIn(Reg a, Reg mask) { return _mm256_testz_si256(a, mask) != 0; }
    static bool allBitsIn(Reg a, Reg mask) { return _mm256_testc_si256(a, mask) != 0; }
    // Sets the lanes below n to all ones: n = 3 selects pixels 0, 1 and 2.
    static Reg partMask(int n) {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    // Lanes outside the mask are not read and come back as zero, so the rest of a row can be
    // loaded without touching memory past its end.
    static Reg loadPart(const uint32_t* p, int n) {
        return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), partMask(n));
    }
    static void storePart(uint32_t* p, Reg v, int n) {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), partMask(n), v);
    }
};

// The columns are not checked: each must lie inside `row`. With 20 pixels two gathers fetch 16 and
// the plain loop the last 4.
void gatherRow(uint32_t* out, const uint32_t* row, const int32_t* columns, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i));
        // The scale 4 turns pixel indices into byte offsets.
        const __m256i texels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), index, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), texels);
    }
    for (; i < count; ++i) {
        out[i] = row[columns[i]];
    }
}

// Both lists follow the order of the CanvasBlend values, because callers index them by blend mode.
const BlitterTable kTable{"avx2",
                          {blendRow<Avx2, CanvasBlend::None>, blendRow<Avx2, CanvasBlend::Blend>,
                           blendRow<Avx2, CanvasBlend::Add>, blendRow<Avx2, CanvasBlend::Modulate>,
                           blendRow<Avx2, CanvasBlend::Multiply>},
                          {blendRect<Avx2, CanvasBlend::None>, blendRect<Avx2, CanvasBlend::Blend>,
                           blendRect<Avx2, CanvasBlend::Add>, blendRect<Avx2, CanvasBlend::Modulate>,
                           blendRect<Avx2, CanvasBlend::Multiply>},
                          blendColourRow<Avx2>,
                          gatherRow,
                          sse2LinearRow,
                          redrawCost};

} // namespace

// This function is itself compiled for AVX2, so avx2Blitters() asks the processor before even
// calling it.
const BlitterTable* avx2TableUnchecked() {
    return &kTable;
}

} // namespace Tavrin::Platform

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
