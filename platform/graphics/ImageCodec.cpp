/*
 * Joins the format decoders to their callers: bytes in memory or a file become a DecodedImage or a
 * plain Image, and an Image can be written out as PNG. decodeImageForUpload sniffs the format,
 * runs the matching decoder and wraps the pixels through imageFromPixels; decodeImage and
 * loadImageFile build on it. Pixels travel in a PixelBlock, so ownership moves along without
 * copying until decodeImage fills its vector.
 */
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageDecoders.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

namespace Tavrin::Platform {

namespace {

void setError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

// A picture in 0xAARRGGBB already, kept in a pixel block.
class BlockImage final : public DecodedImage {
public:
    BlockImage(PixelBlock pixels, int width, int height)
        : m_pixels(std::move(pixels)), m_width(width), m_height(height) {}
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool convertTo(uint32_t* argb, int pitch) const override {
        // An empty block means that takePixels has already handed the memory over.
        if (!argb || m_pixels.empty()) {
            return false;
        }
        // Copied row by row because `pitch` may be larger than the packed row; bytes between rows
        // are left untouched.
        for (int y = 0; y < m_height; ++y) {
            std::memcpy(reinterpret_cast<uint8_t*>(argb) +
                            static_cast<size_t>(y) * static_cast<size_t>(pitch),
                        m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width),
                        static_cast<size_t>(m_width) * 4);
        }
        return true;
    }
    // Moving leaves m_pixels empty, which marks the image as spent: later calls return an empty
    // block and convertTo returns false. The width and height remain readable.
    PixelBlock takePixels() override { return std::move(m_pixels); }

private:
    PixelBlock m_pixels;
    int m_width;
    int m_height;
};

} // namespace

std::unique_ptr<DecodedImage> imageFromPixels(PixelBlock pixels, int width, int height) {
    // The size test comes first, so negative sides never reach the casts. The exact count is what
    // lets BlockImage read its rows without further checks.
    if (!isUsableImageSize(width, height) ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        return nullptr;
    }
    return std::make_unique<BlockImage>(std::move(pixels), width, height);
}

std::unique_ptr<DecodedImage> decodeImageForUpload(const uint8_t* data, size_t size, std::string* error) {
    if (!data || size == 0) {
        setError(error, "no picture data");
        return nullptr;
    }
    DecodedPixels decoded;
    bool ok = false;
    switch (sniffImageFormat(data, size)) {
    case ImageFormat::Png:
        ok = decodePng(data, size, decoded, error);
        break;
    case ImageFormat::Tga:
        ok = decodeTga(data, size, decoded, error);
        break;
    case ImageFormat::Bmp:
        ok = decodeBmp(data, size, decoded, error);
        break;
    case ImageFormat::Dds: {
        Image image;
        if (!decodeDds(data, size, image, error)) {
            return nullptr;
        }
        const size_t count = image.argb.size();
        // The vector moves to the heap and its release function deletes it, so the block uses the
        // decoded memory itself. The count is read beforehand, as the move empties image.argb.
        auto* held = new std::vector<uint32_t>(std::move(image.argb));
        decoded.pixels = PixelBlock(held->data(), count, [held](uint32_t*) { delete held; });
        decoded.width = image.width;
        decoded.height = image.height;
        ok = true;
        break;
    }
    case ImageFormat::Unknown:
        setError(error, "unknown picture format");
        return nullptr;
    }
    if (!ok) {
        return nullptr;
    }
    return imageFromPixels(std::move(decoded.pixels), decoded.width, decoded.height);
}

bool decodeImage(const uint8_t* data, size_t size, Image& out, std::string* error) {
    out = Image{};
    std::unique_ptr<DecodedImage> decoded = decodeImageForUpload(data, size, error);
    if (!decoded) {
        return false;
    }
    // Every image from decodeImageForUpload is a BlockImage, so its pixels can be taken directly.
    // They are copied into the vector below, and the block frees its memory on return.
    PixelBlock pixels = decoded->takePixels();
    Image image;
    image.width = decoded->width();
    image.height = decoded->height();
    image.argb.assign(pixels.begin(), pixels.end());
    out = std::move(image);
    return true;
}

bool saveImagePng(const std::string& path, const Image& image, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!encodePng(image, bytes, error)) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the test after it also catches a late write
    // error, as well as a file that could not be opened.
    file.close();
    if (!file) {
        setError(error, "cannot write " + path);
        return false;
    }
    return true;
}

bool loadImageFile(const std::string& path, Image& out, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // decodeImage, which otherwise empties `out`, is not reached on this path.
        out = Image{};
        setError(error, "cannot open " + path);
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives size 0, which the decoder reports as no picture data.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return decodeImage(bytes.data(), bytes.size(), out, error);
}

} // namespace Tavrin::Platform
