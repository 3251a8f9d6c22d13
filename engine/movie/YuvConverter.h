#pragma once

#include <cstdint>

namespace Theora {

// BT.601 studio-range YCbCr -> ARGB with integer tables built once per process
// (16.16 fixed point): y = 1.164 (Y - 16), R = y + 1.596 (V - 128),
// G = y - 0.391 (U - 128) - 0.813 (V - 128), B = y + 2.018 (U - 128), alpha 255.
class YuvConverter {
public:
    static uint32_t toArgb(uint8_t y, uint8_t u, uint8_t v);

    struct Plane {
        const uint8_t* data;
        int stride;
    };
    // Converts a 4:2:0 picture of width x height starting at (picX, picY) of the planes, whose
    // chroma planes are half the size in both directions, into `out` (width x height pixels).
    static void convert420(const Plane& y, const Plane& u, const Plane& v, int picX, int picY, int width,
                           int height, uint32_t* out);
};

} // namespace Theora
