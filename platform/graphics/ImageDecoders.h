#pragma once

#include "platform/graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Platform {

// A picture as our decoders leave it: width x height pixels 0xAARRGGBB (straight alpha),
// rows top to bottom, in memory the texture that keeps the picture can take over.
struct DecodedPixels {
    PixelBlock pixels;
    int width = 0;
    int height = 0;
};

// The decoders of each format. Each checks the size its header declares (isUsableImageSize)
// before it sizes anything from it and every count and offset against the bytes present. On
// failure they return false, leave `out` empty and, when `error` is given, say why.
//
// PNG, through libpng.
bool decodePng(const uint8_t* data, size_t size, DecodedPixels& out, std::string* error = nullptr);
// TGA: colour-mapped, true-colour and grey, uncompressed or run-length encoded; 8, 15, 16, 24
// and 32 bits; any origin. 32-bit pixels carry alpha; 15- and 16-bit ones are opaque.
bool decodeTga(const uint8_t* data, size_t size, DecodedPixels& out, std::string* error = nullptr);
// BMP: the core header and the later ones; 1, 4 and 8 bits through a palette (uncompressed or
// run-length encoded), 16 and 32 bits with or without channel masks, and 24 bits; rows
// bottom-up or top-down. A 32-bit picture whose alpha is zero throughout is opaque (writers
// leave that byte unused).
bool decodeBmp(const uint8_t* data, size_t size, DecodedPixels& out, std::string* error = nullptr);

// The PNG encoding of a picture.
bool encodePng(const Image& picture, std::vector<uint8_t>& bytes, std::string* error = nullptr);

} // namespace Tavrin::Platform
