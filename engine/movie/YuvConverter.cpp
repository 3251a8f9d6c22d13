/*
 * Turns 4:2:0 video planes into opaque ARGB pixels, one row at a time. With AVX2 and an even start
 * column, a row's blocks of eight pixels are computed in vector lanes and the table-driven scalar
 * loop finishes the columns left over; otherwise that loop does the whole row. Both paths share
 * the same starts and steps and must keep the same arithmetic, or colours would change within a
 * row.
 */
#include "engine/movie/YuvConverter.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVRIN_YUV_AVX2 1
#endif

namespace Theora {

namespace {

// The integer tables' steps and starts: table[i] = (start + i * step) >> 16.
constexpr int kYStart = -1220544, kYStep = 76284;
// The luma start is -16 * 76284, so Y = 16 gives 0. Each chroma start is -128 * step + 32767,
// which adds almost a half before the shift, so values are rounded and 128 still gives 0. For V =
// 255 the sum is 13316459, and the shift leaves 203.
constexpr int kRvStart = -13355521, kRvStep = 104596;
constexpr int kGuStart = -3247233, kGuStep = 25625;
constexpr int kGvStart = -6787201, kGvStep = 53281;
constexpr int kBuStart = -16895233, kBuStep = 132250;

struct Tables {
    int yt[256], rv[256], gu[256], gv[256], bu[256];
    // Wide enough for the extreme sums, which are looked up without a bounds check: Y = 0 with U =
    // 0 gives -19 - 258 = -277, and Y = 255 with U = 255 gives 278 + 256 = 534. Larger
    // coefficients may need a wider table.
    uint8_t clamp[1024]; // index i + 384 for i in -384 .. 639

    Tables() {
        auto fill = [](int* table, int start, int step) {
            for (int i = 0; i < 256; ++i) {
                table[i] = (start + i * step) >> 16; // arithmetic shift, as the values are signed
            }
        };
        fill(yt, kYStart, kYStep);
        fill(rv, kRvStart, kRvStep);
        fill(gu, kGuStart, kGuStep);
        fill(gv, kGvStart, kGvStep);
        fill(bu, kBuStart, kBuStep);
        for (int i = -384; i < 640; ++i) {
            clamp[i + 384] = static_cast<uint8_t>(i < 0 ? 0 : (i > 255 ? 255 : i));
        }
    }
};

const Tables& tables() {
    static const Tables instance; // built once, thread-safe
    return instance;
}

inline uint32_t pixel(const Tables& t, int y, int rv, int guv, int bu) {
    const uint32_t r = t.clamp[y + rv + 384];
    const uint32_t g = t.clamp[y - guv + 384];
    const uint32_t b = t.clamp[y + bu + 384];
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

void convertRow(const Tables& t, const uint8_t* yRow, const uint8_t* uRow, const uint8_t* vRow, int picX,
                int from, int width, uint32_t* dst) {
    for (int col = from; col < width; ++col) {
        // yRow already starts at picX but the chroma rows do not, so picX is added before halving:
        // with picX = 3, columns 0, 1 and 2 use chroma texels 1, 2 and 2.
        const int sx = (picX + col) >> 1;
        const uint8_t uu = uRow[sx], vv = vRow[sx];
        dst[col] = pixel(t, t.yt[yRow[col]], t.rv[vv], t.gu[uu] + t.gv[vv], t.bu[uu]);
    }
}

#ifdef TAVRIN_YUV_AVX2
__attribute__((target("avx2"))) inline __m256i tableValues(__m256i index, int start, int step) {
    return _mm256_srai_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(index, _mm256_set1_epi32(step)), _mm256_set1_epi32(start)), 16);
}

__attribute__((target("avx2"))) inline __m256i toByte(__m256i x) {
    return _mm256_min_epi32(_mm256_max_epi32(x, _mm256_setzero_si256()), _mm256_set1_epi32(255));
}

// Eight pixels at a time, the tables' values worked out in 32-bit lanes: the same whole numbers
// as the tables hold, so the same pixels. For picture rows that start on an even column (the
// chroma texel of each pair of pixels is then the pair's own); returns the columns done.
__attribute__((target("avx2"))) int convertRowAvx2(const uint8_t* yRow, const uint8_t* uRow,
                                                   const uint8_t* vRow, int width, uint32_t* dst) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int col = 0;
    for (; col + 8 <= width; col += 8) {
        const __m256i y = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(yRow + col)));
        // Four chroma texels, each for two pixels.
        int32_t u4, v4;
        // Exactly four bytes are read, so the last block stays within the chroma its pixels need.
        // Interleaving the texels with themselves turns a b c d into a a b b c c d d.
        std::memcpy(&u4, uRow + col / 2, 4);
        std::memcpy(&v4, vRow + col / 2, 4);
        const __m256i u =
            _mm256_cvtepu8_epi32(_mm_unpacklo_epi8(_mm_cvtsi32_si128(u4), _mm_cvtsi32_si128(u4)));
        const __m256i v =
            _mm256_cvtepu8_epi32(_mm_unpacklo_epi8(_mm_cvtsi32_si128(v4), _mm_cvtsi32_si128(v4)));
        const __m256i luma = tableValues(y, kYStart, kYStep);
        const __m256i guv =
            _mm256_add_epi32(tableValues(u, kGuStart, kGuStep), tableValues(v, kGvStart, kGvStep));
        const __m256i r = toByte(_mm256_add_epi32(luma, tableValues(v, kRvStart, kRvStep)));
        const __m256i g = toByte(_mm256_sub_epi32(luma, guv));
        const __m256i b = toByte(_mm256_add_epi32(luma, tableValues(u, kBuStart, kBuStep)));
        // Each channel is already limited to 0..255, so the shifted values cannot spill into one
        // another.
        const __m256i argb = _mm256_or_si256(_mm256_or_si256(alpha, _mm256_slli_epi32(r, 16)),
                                             _mm256_or_si256(_mm256_slli_epi32(g, 8), b));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + col), argb);
    }
    return col;
}

// Must be checked before convertRowAvx2 is called: the target attribute emits AVX2 instructions
// whatever the build flags, and a processor without them would fault.
bool hasAvx2() {
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported;
}
#endif

} // namespace

uint32_t YuvConverter::toArgb(uint8_t y, uint8_t u, uint8_t v) {
    const Tables& t = tables();
    return pixel(t, t.yt[y], t.rv[v], t.gu[u] + t.gv[v], t.bu[u]);
}

void YuvConverter::convert420(const Plane& y, const Plane& u, const Plane& v, int picX, int picY, int width,
                              int height, uint32_t* out) {
    const Tables& t = tables();
    for (int row = 0; row < height; ++row) {
        const int sy = picY + row;
        const uint8_t* yRow = y.data + static_cast<std::ptrdiff_t>(sy) * y.stride + picX;
        const uint8_t* uRow = u.data + static_cast<std::ptrdiff_t>(sy >> 1) * u.stride;
        const uint8_t* vRow = v.data + static_cast<std::ptrdiff_t>(sy >> 1) * v.stride;
        // Output rows are packed width pixels apart, whereas the planes keep their own strides.
        uint32_t* dst = out + static_cast<std::ptrdiff_t>(row) * width;
        int done = 0;
#ifdef TAVRIN_YUV_AVX2
        if ((picX & 1) == 0 && hasAvx2()) {
            done = convertRowAvx2(yRow, uRow + (picX >> 1), vRow + (picX >> 1), width, dst);
        }
#endif
        // For a width of 18 the vector path returns 16 and this loop converts columns 16 and 17.
        convertRow(t, yRow, uRow, vRow, picX, done, width, dst);
    }
}

} // namespace Theora
