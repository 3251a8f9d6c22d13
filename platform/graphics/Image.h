#pragma once

#include "platform/FrameMailbox.h"
#include "platform/graphics/PixelBlock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Platform {

// A decoded picture: width x height pixels 0xAARRGGBB (straight alpha), rows top to bottom.
using Image = Frame;

// The largest picture the renderer takes, and so the largest any decoder accepts: neither
// side over 16384 pixels and no more than 4096 x 4096 pixels (64 MiB) in all. Decoders check
// the size a header declares before they size anything from it.
inline constexpr int kMaxImageSide = 16384;
inline constexpr int64_t kMaxImagePixels = int64_t{4096} * 4096;

constexpr bool isUsableImageSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

enum class ImageFormat { Unknown, Png, Tga, Bmp, Dds };

// Tells the format from the first bytes: PNG, BMP and DDS by their signatures; TGA, which
// has none, by a plausible header (image type, colour-map type, sizes, pixel depth).
ImageFormat sniffImageFormat(const uint8_t* data, size_t size);

// The size a picture's header declares (PNG, BMP, TGA), read without decoding, so that a
// picture can be sized (or refused) before it is decoded. False when the header is too short
// to tell or the format has no such header here.
bool readDeclaredImageSize(const uint8_t* data, size_t size, ImageFormat format, int64_t& width,
                           int64_t& height);

// A picture as its decoder left it, still in the decoder's own pixel layout. It is converted
// to 0xAARRGGBB once, straight into the memory that keeps it (a texture), so loading a large
// picture touches no full-size intermediate copies.
class DecodedImage {
public:
    virtual ~DecodedImage() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Writes the picture as 0xAARRGGBB (straight alpha) into width() x height() pixels whose
    // rows are `pitch` bytes apart. False when the conversion fails.
    virtual bool convertTo(uint32_t* argb, int pitch) const = 0;
    // Converts the picture in place and hands over the memory it was decoded into, as
    // width() x height() packed 0xAARRGGBB pixels, so its new owner needs no memory of its
    // own; the image is spent afterwards. An empty block when the decoder's layout does not
    // allow it (convertTo is then the way) or the image is spent already.
    virtual PixelBlock takePixels() { return {}; }
};

// A picture in 0xAARRGGBB already, kept in `pixels` (width x height of them), for instance
// memory taken from a decoder on another thread. Null when the sizes do not fit.
std::unique_ptr<DecodedImage> imageFromPixels(PixelBlock pixels, int width, int height);

// Decodes PNG (libpng), TGA, BMP and DDS (our own decoders), the format sniffed from the bytes.
// Safe on any thread. On failure returns null and, when `error` is given, says why.
std::unique_ptr<DecodedImage> decodeImageForUpload(const uint8_t* data, size_t size,
                                                   std::string* error = nullptr);

// The same, converted into an Image. On failure returns false, leaves `out` empty and, when
// `error` is given, says why.
bool decodeImage(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);

// The DDS decoder on its own: uncompressed 32- and 24-bit RGB(A) with any channel masks, and
// DXT1, DXT3 and DXT5. Only the top mip level is read. Every size is checked against the
// bytes present.
bool decodeDds(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);

// PNG files of images, for the golden-image tests and tools.
bool saveImagePng(const std::string& path, const Image& image, std::string* error = nullptr);
bool loadImageFile(const std::string& path, Image& out, std::string* error = nullptr);

} // namespace Tavrin::Platform
