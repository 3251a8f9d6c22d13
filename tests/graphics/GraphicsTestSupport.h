/*
 * Shared support for the graphics tests: a fixture that owns a small renderer, a stream reader
 * over byte vectors, and builders for image files in memory. Drawing tests derive from the
 * fixture, make textures from a per-pixel function, draw through the sprite and read the back
 * buffer to compare it. Loading tests can build PNG, BMP or DDS bytes here and put them in the
 * reader's map under the name to be opened. The builders write their headers field by field, so a
 * test controls the exact bytes a decoder sees.
 */
#pragma once

#include "engine/graphics/TavrinGraphics.h"
#include "engine/io/StreamIO.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace Tavrin::Test {

// A renderer with a small back buffer for drawing tests.
class RendererTest : public ::testing::Test {
protected:
    static constexpr uint32_t kWidth = 64;
    static constexpr uint32_t kHeight = 64;

    // A fixture that overrides this must call it before anything else, because sprite(),
    // textures() and backBuffer() all go through the renderer created here.
    void SetUp() override {
        graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
        ASSERT_NE(graphics, nullptr);
        parameters.backBufferWidth = kWidth;
        parameters.backBufferHeight = kHeight;
        ASSERT_EQ(graphics->initialize(parameters), Graphics::kTvOk);
        ASSERT_EQ(graphics->createRenderer(nullptr, &renderer), Graphics::kTvOk);
        ASSERT_NE(renderer, nullptr);
    }
    // GoogleTest runs this even when an assertion in SetUp() failed, so either pointer may still
    // be null. The renderer goes before the graphics object that created it.
    void TearDown() override {
        if (renderer) {
            renderer->release();
        }
        if (graphics) {
            graphics->release();
        }
    }

    Graphics::ITavrinSprite* sprite() { return renderer->getSprite(); }
    Graphics::ITavrinTextureManager* textures() { return renderer->getTextureManager(); }

    // A dynamic texture whose pixel (x, y) is pixel(x, y).
    Graphics::TvTexturePtr makeTexture(uint32_t width, uint32_t height,
                                       const std::function<uint32_t(uint32_t, uint32_t)>& pixel) {
        Graphics::TvTexturePtr texture;
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_EQ(textures()->createDynamicTexture(texture.put(), width, height), Graphics::kTvOk);
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                pixels[y * width + x] = pixel(x, y);
            }
        }
        // The pitch is in bytes and the rows are packed without gaps: 16 pixels across make 64
        // bytes.
        EXPECT_EQ(texture->update(pixels.data(), static_cast<int32_t>(width * 4),
                                  Graphics::TvTextureFormats::eA8R8G8B8),
                  Graphics::kTvOk);
        return texture;
    }

    // 16 x 16 in four opaque quadrants: red, green / blue, white, with a black texel at (0, 0)
    // so every orientation is told apart.
    Graphics::TvTexturePtr makeQuadrants() {
        return makeTexture(16, 16, [](uint32_t x, uint32_t y) -> uint32_t {
            if (x == 0 && y == 0) {
                return 0xFF000000u;
            }
            if (y < 8) {
                return x < 8 ? 0xFFFF0000u : 0xFF00FF00u;
            }
            return x < 8 ? 0xFF0000FFu : 0xFFFFFFFFu;
        });
    }

    Platform::Frame backBuffer() {
        Platform::Frame frame;
        EXPECT_TRUE(renderer->readBackBuffer(frame));
        return frame;
    }

    // Pixels lie row by row from the top, so (3, 2) in a frame 64 wide is element 2 * 64 + 3 =
    // 131. The point must lie inside the frame.
    static uint32_t pixelAt(const Platform::Frame& frame, int x, int y) {
        return frame.argb[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)];
    }

    Graphics::ITavrinGraphics* graphics = nullptr;
    Graphics::ITavrinRenderer* renderer = nullptr;
    Graphics::TvDeviceParameters parameters;
};

// Archive entries held in memory, behind the stream reader interface.
class MemoryStreamReader : public IO::StreamIO::ITavrinStreamReader {
public:
    // Fill this before opening; names must match exactly. An open entry is read in place, so it
    // must not be erased until closed, while adding others is fine because map nodes do not move.
    std::map<std::u16string, std::vector<uint8_t>> files;
    // Counts every attempt, including those for names not in the map, so it can exceed the number
    // of successful opens.
    int opens = 0;
    int closes = 0;

    // A name that is not found leaves the entry already open, and its position, as they were.
    bool open(const std::u16string& name) override {
        ++opens;
        auto it = files.find(name);
        if (it == files.end()) {
            return false;
        }
        m_name = name;
        m_data = &it->second;
        m_position = 0;
        return true;
    }
    void close() override {
        ++closes;
        m_data = nullptr;
        m_name.clear();
    }
    bool isOpen() const override { return m_data != nullptr; }
    std::u16string getName() const override { return m_name; }
    uint32_t getSize() override { return m_data ? static_cast<uint32_t>(m_data->size()) : 0; }
    // The buffer gets the full requested size even when fewer bytes remain, so only the count
    // tells how much was read. With 2 bytes left and 4 asked for, it holds 4 elements and the
    // count is 2.
    bool readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count) override {
        buffer.resize(size);
        return read(buffer.data(), size, count);
    }
    bool read(void* buffer, uint32_t size, uint32_t* count) override {
        if (!m_data) {
            return false;
        }
        // A request past the end is cut to what remains and still succeeds; at the very end it
        // reports 0 bytes and true. False means that no entry is open.
        const uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(m_data->size()) - m_position);
        std::memcpy(buffer, m_data->data() + m_position, n);
        m_position += n;
        if (count) {
            *count = n;
        }
        return true;
    }
    // Counts from the start of the entry, where seek() counts from the current position. For both,
    // the result tells only whether an entry is open.
    bool setPosition(int32_t offset) override {
        m_position = static_cast<uint32_t>(offset);
        return m_data != nullptr;
    }
    bool getPosition(uint32_t& position) override {
        position = m_position;
        return m_data != nullptr;
    }
    bool seek(int32_t delta) override {
        m_position = static_cast<uint32_t>(static_cast<int32_t>(m_position) + delta);
        return m_data != nullptr;
    }
    bool seekToBegin() override {
        m_position = 0;
        return m_data != nullptr;
    }
    bool seekToEnd() override {
        m_position = getSize();
        return m_data != nullptr;
    }

private:
    std::u16string m_name;
    // Points into `files` and owns nothing; null is what marks the reader as closed.
    std::vector<uint8_t>* m_data = nullptr;
    uint32_t m_position = 0;
};

// The bytes of a PNG file of `image`, as the image library writes it.
inline std::vector<uint8_t> pngOf(const Platform::Image& image) {
    // One file per process: ctest runs the tests of a suite in parallel processes.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tavrin_graphics_test_" + std::to_string(getpid()) + ".png"))
                                 .string();
    // The image library writes to a path, so the bytes take a round trip through a temporary file.
    // Calls within one process share that path and must not overlap.
    EXPECT_TRUE(Platform::saveImagePng(path, image));
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// A 24-bit bottom-up BMP of the given pixels (alpha dropped).
inline std::vector<uint8_t> makeBmp(int width, int height, const std::vector<uint32_t>& argb) {
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
    // gives 16.
    const int rowBytes = (width * 3 + 3) & ~3;
    const uint32_t dataSize = static_cast<uint32_t>(rowBytes * height);
    // 14 bytes of file header and 40 of info header come before the pixels. The zero fill also
    // supplies the row padding and the fields not set below, such as compression 0 for plain RGB.
    std::vector<uint8_t> out(54 + dataSize, 0);
    // Writes the low byte first, as BMP requires, whatever the byte order of the host.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    // A positive height is what declares the rows bottom-up.
    put32(22, static_cast<uint32_t>(height));
    out[26] = 1;
    out[28] = 24;
    put32(34, dataSize);
    for (int y = 0; y < height; ++y) {
        // The top row of the image goes last in the file: with a height of 4, y = 0 lands in
        // stored row 3.
        uint8_t* row = out.data() + 54 + static_cast<size_t>(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y * width + x)];
            // Stored as blue, green, red, which is the order of the low three bytes of 0xAARRGGBB.
            row[x * 3 + 0] = static_cast<uint8_t>(p);
            row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(p >> 16);
        }
    }
    return out;
}

// A DDS file: the header of the layout, then the payload as given.
struct DdsLayout {
    uint32_t width = 4, height = 4;
    uint32_t flags = 0x4; // four-character code
    // Not owned, and must point to at least four readable bytes, since makeDds() copies exactly
    // four.
    const char* fourCC = "DXT1";
    uint32_t bitCount = 0;
    uint32_t masks[4] = {0, 0, 0, 0}; // r, g, b, a
    // The size field excludes the four-byte magic. It is only written into the file: makeDds()
    // emits 128 bytes before the payload whatever this says.
    uint32_t headerSize = 124;
};

// The layout of an uncompressed 32-bit DDS with alpha, its channels where the masks say.
inline DdsLayout uncompressedDds32(uint32_t width, uint32_t height, uint32_t r, uint32_t g, uint32_t b,
                                   uint32_t a) {
    DdsLayout layout;
    layout.width = width;
    layout.height = height;
    layout.flags = 0x40 | 0x1; // RGB with alpha
    // No code applies to uncompressed data, but four bytes are still copied, so the literal spells
    // out all four.
    layout.fourCC = "\0\0\0\0";
    layout.bitCount = 32;
    layout.masks[0] = r;
    layout.masks[1] = g;
    layout.masks[2] = b;
    layout.masks[3] = a;
    return layout;
}

// Fields not written here, such as the pitch and the mipmap count, stay zero. The payload is
// appended unchecked, so the caller matches it to the layout: a 4 x 4 DXT1 image is one block of 8
// bytes.
inline std::vector<uint8_t> makeDds(const DdsLayout& layout, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out(128, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    std::memcpy(out.data(), "DDS ", 4);
    put32(4, layout.headerSize);
    put32(12, layout.height);
    put32(16, layout.width);
    // The pixel format block starts at byte 76 with its own size, 32; the flags, code, bit count
    // and masks that follow belong to it.
    put32(76, 32);
    put32(80, layout.flags);
    std::memcpy(out.data() + 84, layout.fourCC, 4);
    put32(88, layout.bitCount);
    for (int i = 0; i < 4; ++i) {
        // Red, green, blue and alpha masks land at bytes 92, 96, 100 and 104.
        put32(92 + 4 * static_cast<size_t>(i), layout.masks[i]);
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

} // namespace Tavrin::Test
