#include "platform/graphics/ImageDecoders.h"

#include <png.h>

#include <cstring>

namespace Tavrin::Platform {

namespace {

bool fail(std::string* error, const std::string& text) {
    if (error) {
        *error = text;
    }
    return false;
}

} // namespace

// libpng's simplified interface does every conversion (palette, grey, 16 bits, transparency
// entries, interlacing) on the way into our memory, and reports damage as an error instead of
// jumping out of our frames. The header is read first, so a forged size is refused before
// anything is sized from it.
bool decodePng(const uint8_t* data, size_t size, DecodedPixels& out, std::string* error) {
    out = DecodedPixels{};
    // The size is checked before libpng reads anything, so nothing is sized from a forged one.
    int64_t declaredWidth = 0, declaredHeight = 0;
    if (!readDeclaredImageSize(data, size, ImageFormat::Png, declaredWidth, declaredHeight)) {
        return fail(error, "truncated PNG header");
    }
    if (!isUsableImageSize(declaredWidth, declaredHeight)) {
        return fail(error, "PNG size out of range");
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        return fail(error, std::string("cannot decode the PNG picture: ") + image.message);
    }
    if (!isUsableImageSize(image.width, image.height)) {
        png_image_free(&image);
        return fail(error, "PNG size out of range");
    }
    // Bytes B, G, R, A: the pixel 0xAARRGGBB in this machine's order. A 16-bit picture
    // without gamma information is taken as sRGB like an 8-bit one (libpng would otherwise
    // take it as linear and brighten it).
    image.format = PNG_FORMAT_BGRA;
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    PixelBlock pixels = allocatePixelBlock(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (pixels.empty()) {
        png_image_free(&image);
        return fail(error, "out of memory for the PNG picture");
    }
    if (!png_image_finish_read(&image, nullptr, pixels.data(), width * 4, nullptr)) {
        png_image_free(&image);
        return fail(error, std::string("cannot decode the PNG picture: ") + image.message);
    }
    out.pixels = std::move(pixels);
    out.width = width;
    out.height = height;
    return true;
}

bool encodePng(const Image& picture, std::vector<uint8_t>& bytes, std::string* error) {
    bytes.clear();
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.argb.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
        return fail(error, "no picture to save");
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t length = 0;
    // The first call measures, the second writes.
    if (!png_image_write_to_memory(&image, nullptr, &length, 0, picture.argb.data(), picture.width * 4,
                                   nullptr)) {
        return fail(error, std::string("cannot encode the PNG picture: ") + image.message);
    }
    bytes.resize(length);
    if (!png_image_write_to_memory(&image, bytes.data(), &length, 0, picture.argb.data(), picture.width * 4,
                                   nullptr)) {
        bytes.clear();
        return fail(error, std::string("cannot encode the PNG picture: ") + image.message);
    }
    bytes.resize(length);
    return true;
}

} // namespace Tavrin::Platform
