#include "engine/movie/YuvConverter.h"

#include <cstddef>

namespace Theora {

namespace {

struct Tables {
    int yt[256], rv[256], gu[256], gv[256], bu[256];
    uint8_t clamp[1024]; // index i + 384 for i in -384 .. 639

    Tables() {
        auto fill = [](int* table, int start, int step) {
            for (int i = 0; i < 256; ++i) {
                table[i] = (start + i * step) >> 16; // arithmetic shift, as the values are signed
            }
        };
        fill(yt, -1220544, 76284);
        fill(rv, -13355521, 104596);
        fill(gu, -3247233, 25625);
        fill(gv, -6787201, 53281);
        fill(bu, -16895233, 132250);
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
        uint32_t* dst = out + static_cast<std::ptrdiff_t>(row) * width;
        for (int col = 0; col < width; ++col) {
            const int sx = (picX + col) >> 1;
            const uint8_t uu = uRow[sx], vv = vRow[sx];
            dst[col] = pixel(t, t.yt[yRow[col]], t.rv[vv], t.gu[uu] + t.gv[vv], t.bu[uu]);
        }
    }
}

} // namespace Theora
