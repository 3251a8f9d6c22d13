#include "platform/graphics/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <utility>

namespace Tavrin::Platform {

namespace {

void setError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

// SDL2_image loads its codec libraries on first use; doing that once up front keeps
// decoders on several threads from racing to do it. The same goes for SDL's pixel formats:
// every surface of an RGB layout shares one cached format object, made by the first surface
// and freed with the last. The RGB layouts the decoders produce are made here once and kept
// (SDL's cache holds them), so decoders working at the same time only ever share formats made
// before either began. Indexed layouts are never shared.
void initCodecs() {
    static std::once_flag once;
    std::call_once(once, [] {
        IMG_Init(IMG_INIT_PNG);
        for (const uint32_t format :
             {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGRA8888,
              SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_RGB24,
              SDL_PIXELFORMAT_BGR24, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB555,
              SDL_PIXELFORMAT_ARGB1555}) {
            SDL_AllocFormat(format); // never freed: one object per layout for the process
        }
    });
}

// SDL keeps its error text in thread-local storage that is freed only for SDL's own
// threads; decoders run on any thread, so each call frees what it may have allocated.
// A thread with a current GL context keeps its storage, which holds that context.
struct ThreadStorageCleanup {
    ~ThreadStorageCleanup() {
        if (SDL_GL_GetCurrentContext() == nullptr) {
            SDL_TLSCleanup();
        }
    }
};

// A picture decoded by SDL2_image, kept in the surface the decoder filled.
class SurfaceImage final : public DecodedImage {
public:
    explicit SurfaceImage(SDL_Surface* surface)
        : m_surface(surface), m_width(surface->w), m_height(surface->h) {}
    ~SurfaceImage() override {
        if (m_surface) {
            SDL_FreeSurface(m_surface);
        }
    }
    SurfaceImage(const SurfaceImage&) = delete;
    SurfaceImage& operator=(const SurfaceImage&) = delete;

    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool convertTo(uint32_t* argb, int pitch) const override {
        if (!argb || !m_surface) {
            return false;
        }
        // The layouts PNG pictures decode to are swizzled here: SDL's converter takes them
        // a channel at a time, which made most of the start-up's font loading.
        if (convertPlainChannels(argb, pitch)) {
            return true;
        }
        ThreadStorageCleanup cleanup;
        SDL_LockSurface(m_surface);
        const bool ok =
            SDL_ConvertPixels(m_surface->w, m_surface->h, m_surface->format->format, m_surface->pixels,
                              m_surface->pitch, SDL_PIXELFORMAT_ARGB8888, argb, pitch) == 0;
        SDL_UnlockSurface(m_surface);
        return ok;
    }

    // The decoder's 32-bit layouts with packed rows convert in place; the surface is then
    // freed with the pixels.
    PixelBlock takePixels() override {
        if (!m_surface || SDL_MUSTLOCK(m_surface) || m_surface->pitch != m_width * 4) {
            return {};
        }
        const uint32_t format = m_surface->format->format;
        if (format != SDL_PIXELFORMAT_ABGR8888 && format != SDL_PIXELFORMAT_ARGB8888) {
            return {};
        }
        auto* pixels = static_cast<uint32_t*>(m_surface->pixels);
        const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
        if (format == SDL_PIXELFORMAT_ABGR8888) {
            for (size_t i = 0; i < count; ++i) {
                pixels[i] = redBlueSwapped(pixels[i]);
            }
        }
        SDL_Surface* surface = std::exchange(m_surface, nullptr);
        return PixelBlock(pixels, count, [surface](uint32_t*) { SDL_FreeSurface(surface); });
    }

private:
    // Byte-ordered RGBA and RGB rows (the decoder's usual output) and ARGB already; false for
    // any other layout.
    bool convertPlainChannels(uint32_t* argb, int pitch) const {
        const uint32_t format = m_surface->format->format;
        if (SDL_MUSTLOCK(m_surface) ||
            (format != SDL_PIXELFORMAT_ABGR8888 && format != SDL_PIXELFORMAT_ARGB8888 &&
             format != SDL_PIXELFORMAT_RGB24)) {
            return false;
        }
        const int width = m_surface->w;
        for (int y = 0; y < m_surface->h; ++y) {
            const auto* source = static_cast<const uint8_t*>(m_surface->pixels) +
                                 static_cast<size_t>(y) * static_cast<size_t>(m_surface->pitch);
            auto* target = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(argb) +
                                                       static_cast<size_t>(y) * static_cast<size_t>(pitch));
            if (format == SDL_PIXELFORMAT_ARGB8888) {
                std::memcpy(target, source, static_cast<size_t>(width) * 4);
            } else if (format == SDL_PIXELFORMAT_ABGR8888) {
                swapRedAndBlue(source, target, static_cast<size_t>(width));
            } else {
                for (int x = 0; x < width; ++x, source += 3) {
                    target[x] = 0xFF000000u | (uint32_t{source[0]} << 16) | (uint32_t{source[1]} << 8) |
                                uint32_t{source[2]};
                }
            }
        }
        return true;
    }

    // 0xAABBGGRR to 0xAARRGGBB; loops of it the compiler turns into vector shifts.
    static uint32_t redBlueSwapped(uint32_t pixel) {
        return (pixel & 0xFF00FF00u) | ((pixel & 0xFFu) << 16) | ((pixel >> 16) & 0xFFu);
    }
    static void swapRedAndBlue(const uint8_t* source, uint32_t* target, size_t width) {
        for (size_t x = 0; x < width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, source + x * 4, 4);
            target[x] = redBlueSwapped(pixel);
        }
    }

    SDL_Surface* m_surface; // null once its pixels are handed over
    int m_width;
    int m_height;
};

// A picture our own decoder (DDS) produced in 0xAARRGGBB already.
class PixelImage final : public DecodedImage {
public:
    explicit PixelImage(Image image) : m_image(std::move(image)) {}
    int width() const override { return m_image.width; }
    int height() const override { return m_image.height; }
    bool convertTo(uint32_t* argb, int pitch) const override {
        if (!argb || m_image.argb.empty()) {
            return false;
        }
        for (int y = 0; y < m_image.height; ++y) {
            std::memcpy(reinterpret_cast<uint8_t*>(argb) +
                            static_cast<size_t>(y) * static_cast<size_t>(pitch),
                        m_image.argb.data() + static_cast<size_t>(y) * static_cast<size_t>(m_image.width),
                        static_cast<size_t>(m_image.width) * 4);
        }
        return true;
    }

    PixelBlock takePixels() override {
        if (m_image.argb.empty()) {
            return {};
        }
        auto* held = new std::vector<uint32_t>(std::move(m_image.argb));
        m_image.argb.clear();
        return PixelBlock(held->data(), held->size(), [held](uint32_t*) { delete held; });
    }

private:
    Image m_image;
};

// Takes over the decoder's surface. Surfaces whose pixels are plain channels convert later,
// at their destination; indexed pixels and colour keys (which turn into alpha) need SDL's
// full surface conversion, done here.
std::unique_ptr<DecodedImage> fromSurface(SDL_Surface* loaded, std::string* error) {
    SDL_Surface* surface = loaded;
    if (SDL_ISPIXELFORMAT_INDEXED(loaded->format->format) || SDL_HasColorKey(loaded)) {
        surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (!surface) {
            setError(error, std::string("cannot convert the picture: ") + SDL_GetError());
            return nullptr;
        }
    }
    if (!isUsableImageSize(surface->w, surface->h)) {
        SDL_FreeSurface(surface);
        setError(error, "picture size out of range");
        return nullptr;
    }
    return std::make_unique<SurfaceImage>(surface);
}

// A picture in 0xAARRGGBB already, kept in a pixel block.
class BlockImage final : public DecodedImage {
public:
    BlockImage(PixelBlock pixels, int width, int height)
        : m_pixels(std::move(pixels)), m_width(width), m_height(height) {}
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool convertTo(uint32_t* argb, int pitch) const override {
        if (!argb || m_pixels.empty()) {
            return false;
        }
        for (int y = 0; y < m_height; ++y) {
            std::memcpy(reinterpret_cast<uint8_t*>(argb) +
                            static_cast<size_t>(y) * static_cast<size_t>(pitch),
                        m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width),
                        static_cast<size_t>(m_width) * 4);
        }
        return true;
    }
    PixelBlock takePixels() override { return std::move(m_pixels); }

private:
    PixelBlock m_pixels;
    int m_width;
    int m_height;
};

} // namespace

std::unique_ptr<DecodedImage> imageFromPixels(PixelBlock pixels, int width, int height) {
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
    const ImageFormat format = sniffImageFormat(data, size);
    const char* type = nullptr;
    switch (format) {
    case ImageFormat::Dds: {
        Image image;
        if (!decodeDds(data, size, image, error)) {
            return nullptr;
        }
        return std::make_unique<PixelImage>(std::move(image));
    }
    case ImageFormat::Png:
        type = "PNG";
        break;
    case ImageFormat::Bmp:
        type = "BMP";
        break;
    case ImageFormat::Tga:
        type = "TGA";
        break;
    case ImageFormat::Unknown:
        setError(error, "unknown picture format");
        return nullptr;
    }
    int64_t width = 0, height = 0;
    if (!readDeclaredImageSize(data, size, format, width, height)) {
        setError(error, std::string("truncated ") + type + " header");
        return nullptr;
    }
    if (!isUsableImageSize(width, height)) {
        setError(error, std::string(type) + " size out of range");
        return nullptr;
    }
    if (size > static_cast<size_t>(INT32_MAX)) {
        setError(error, "picture data too large");
        return nullptr;
    }
    initCodecs();
    ThreadStorageCleanup cleanup;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) {
        setError(error, SDL_GetError());
        return nullptr;
    }
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, type);
    if (!loaded) {
        setError(error, std::string("cannot decode the ") + type + " picture: " + IMG_GetError());
        return nullptr;
    }
    return fromSurface(loaded, error);
}

bool decodeImage(const uint8_t* data, size_t size, Image& out, std::string* error) {
    out = Image{};
    std::unique_ptr<DecodedImage> decoded = decodeImageForUpload(data, size, error);
    if (!decoded) {
        return false;
    }
    Image image;
    image.width = decoded->width();
    image.height = decoded->height();
    image.argb.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    if (!decoded->convertTo(image.argb.data(), image.width * 4)) {
        setError(error, "cannot convert the picture");
        return false;
    }
    out = std::move(image);
    return true;
}

bool saveImagePng(const std::string& path, const Image& image, std::string* error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
        setError(error, "no picture to save");
        return false;
    }
    initCodecs();
    ThreadStorageCleanup cleanup;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.argb.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        setError(error, SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) {
        setError(error, std::string("cannot write ") + path + ": " + IMG_GetError());
    }
    SDL_FreeSurface(surface);
    return ok;
}

bool loadImageFile(const std::string& path, Image& out, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        out = Image{};
        setError(error, "cannot open " + path);
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return decodeImage(bytes.data(), bytes.size(), out, error);
}

} // namespace Tavrin::Platform
