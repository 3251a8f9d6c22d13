#include "engine/graphics/PictureDecodeQueue.h"
#include "engine/graphics/PreparedPicture.h"
#include "engine/graphics/SoftwareTextureManager.h"
#include "engine/graphics/Sprite.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/LogCapture.h"

#include <thread>

namespace Tavrin::Test {
namespace {

using namespace Graphics;

// 512 x 512, with texels all different across a row.
Platform::Image largePicture(uint32_t seed) {
    Platform::Image image{512, 512, std::vector<uint32_t>(size_t{512} * 512)};
    for (uint32_t y = 0; y < 512; ++y) {
        for (uint32_t x = 0; x < 512; ++x) {
            image.argb[size_t{y} * 512 + x] =
                0xFF000000u | ((x * 7 + seed) & 0xFF) << 16 | (y & 0xFF) << 8 | seed;
        }
    }
    return image;
}

// A manager of its own over a canvas, with the given number of decode workers.
struct OwnManager {
    explicit OwnManager(unsigned workers) {
        core->canvas = Platform::Canvas::create();
        manager = std::make_unique<TvSoftwareTextureManager>(
            core, [] { return nullptr; }, workers);
    }
    std::shared_ptr<TvRendererCore> core = std::make_shared<TvRendererCore>();
    std::unique_ptr<TvSoftwareTextureManager> manager;
};

// Decoded on a worker or by the caller, a picture arrives the same: the texture has the
// header's size at once, its pixels on first use, and its name finds it while it decodes.
TEST(PictureDecodeAside, ALargePictureArrivesWholeWhereverItIsDecoded) {
    const Platform::Image picture = largePicture(3);
    const std::vector<uint8_t> bytes = pngOf(picture);
    for (const unsigned workers : {0u, 2u}) {
        OwnManager own(workers);
        TvTexturePtr texture, again;
        ASSERT_EQ(own.manager->createTextureFromMemory(texture.put(), bytes.data(), bytes.size(), u"Big.png"),
                  kTvOk)
            << workers;
        ASSERT_EQ(own.manager->createTextureFromMemory(again.put(), bytes.data(), bytes.size(), u"big.PNG"),
                  kTvOk);
        EXPECT_EQ(texture.get(), again.get()) << workers;
        EXPECT_EQ(texture->getWidth(), 512u);
        EXPECT_EQ(texture->getHeight(), 512u);
        std::vector<uint32_t> pixels;
        ASSERT_EQ(texture->readPixels(pixels), kTvOk) << workers;
        EXPECT_EQ(pixels, picture.argb) << workers;
    }
}

// Every picture whose header tells its size waits for its first use, whatever its size and
// format, so the start-up decodes only what it draws.
TEST(PictureDecodeAside, SmallPicturesOfEachFormatWaitForTheirFirstUseToo) {
    const std::vector<uint32_t> texels = {0xFF123456u, 0xFF654321u};
    const std::pair<const char*, std::vector<uint8_t>> files[] = {
        {"png", pngOf(Platform::Image{2, 1, texels})},
        {"bmp", makeBmp(2, 1, texels)},
        // Uncompressed 32-bit TGA, top row first: 18 header bytes, then B, G, R, A.
        {"tga", {0, 0, 2, 0,  0,    0,    0,    0,    0,    0,    0,    0,    2,
                 0, 1, 0, 32, 0x28, 0x56, 0x34, 0x12, 0xFF, 0x21, 0x43, 0x65, 0xFF}},
    };
    for (const auto& [format, bytes] : files) {
        OwnManager own(1);
        TvTexturePtr texture;
        ASSERT_EQ(own.manager->createTextureFromMemory(texture.put(), bytes.data(), bytes.size(), {}), kTvOk)
            << format;
        auto* software = dynamic_cast<TvSoftwareTexture*>(texture.get());
        ASSERT_NE(software, nullptr);
        EXPECT_TRUE(software->isPendingLocked()) << format;
        EXPECT_EQ(texture->getWidth(), 2u) << format;
        std::vector<uint32_t> pixels;
        ASSERT_EQ(texture->readPixels(pixels), kTvOk) << format;
        EXPECT_EQ(pixels, texels) << format;
    }
}

class PictureDecodeDraw : public RendererTest {};

// The sprite's draw is the usual first use: it waits for the pixels under the renderer's lock.
TEST_F(PictureDecodeDraw, TheFirstDrawWaitsForThePixels) {
    const Platform::Image picture = largePicture(9);
    const std::vector<uint8_t> bytes = pngOf(picture);
    TvTexturePtr texture;
    ASSERT_EQ(textures()->createTextureFromMemory(texture.put(), bytes.data(), bytes.size(), {}), kTvOk);
    ASSERT_EQ(sprite()->begin(), kTvOk);
    const TvRectangle area{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)};
    ASSERT_EQ(sprite()->draw(texture.get(), area, &area), kTvOk);
    sprite()->end();
    const Platform::Frame frame = backBuffer();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{63, 5}, std::pair{17, 63}}) {
        EXPECT_EQ(pixelAt(frame, x, y), picture.argb[static_cast<size_t>(y) * 512 + static_cast<size_t>(x)])
            << x << ", " << y;
    }
}

// The file's header passes, its data does not: the texture was handed out already, so it
// stays and draws nothing, and the failure is logged as an error.
TEST(PictureDecodeAside, APictureThatFailsLaterDrawsNothingAndSaysWhy) {
    std::vector<uint8_t> bytes = pngOf(largePicture(1));
    bytes.resize(bytes.size() / 2);
    LogCapture log;
    OwnManager own(1);
    TvTexturePtr texture;
    ASSERT_EQ(own.manager->createTextureFromMemory(texture.put(), bytes.data(), bytes.size(), u"Half.png"),
              kTvOk);
    EXPECT_EQ(texture->getWidth(), 512u);
    std::vector<uint32_t> pixels;
    EXPECT_EQ(texture->readPixels(pixels), kTvFail);
    EXPECT_TRUE(log.contains("texture Half.png cannot be drawn"));
}

// Pictures still queued when the queue goes are decoded by whoever takes them; several
// threads taking pictures while workers decode them each get their own, once.
TEST(PictureDecodeQueue, EveryPictureIsTakenOnceWhateverThreadDecodesIt) {
    std::vector<std::vector<uint8_t>> files;
    for (uint32_t seed = 0; seed < 6; ++seed) {
        files.push_back(pngOf(largePicture(seed)));
    }
    std::vector<std::shared_ptr<TvPendingPicture>> pictures;
    {
        TvPictureDecodeQueue queue(2);
        for (const auto& file : files) {
            pictures.push_back(queue.decode(file));
        }
        std::vector<std::thread> takers;
        for (size_t i = 0; i < 3; ++i) {
            takers.emplace_back([&, i] {
                std::unique_ptr<Platform::DecodedImage> image = pictures[i]->take();
                ASSERT_TRUE(image);
                EXPECT_EQ(image->width(), 512);
            });
        }
        for (auto& taker : takers) {
            taker.join();
        }
    } // the rest may still be queued
    for (size_t i = 3; i < pictures.size(); ++i) {
        std::unique_ptr<Platform::DecodedImage> image = pictures[i]->take();
        ASSERT_TRUE(image) << i;
        EXPECT_TRUE(pictures[i]->isDecoded());
        const Platform::Image expected = largePicture(static_cast<uint32_t>(i));
        std::vector<uint32_t> pixels(expected.argb.size());
        ASSERT_TRUE(image->convertTo(pixels.data(), 512 * 4));
        EXPECT_EQ(pixels, expected.argb) << i;
    }
    std::string error;
    EXPECT_EQ(pictures[0]->take(&error), nullptr);
    EXPECT_EQ(error, "the picture was taken before");
}

// A closing game must not wait for a picture a worker is decoding: with its small share of a
// busy machine that took seconds, long enough for the close to be taken for a stuck script.
// The worker still finishes the picture for whoever takes it.
TEST(PictureDecodeQueue, GoingAwayDoesNotWaitForThePictureAWorkerIsDecoding) {
    Platform::Image big{2048, 2048, std::vector<uint32_t>(size_t{2048} * 2048)};
    uint32_t noise = 12345;
    for (uint32_t& texel : big.argb) {
        noise = noise * 1103515245u + 12345u;
        texel = 0xFF000000u | (noise >> 8);
    }
    std::shared_ptr<TvPendingPicture> picture;
    {
        TvPictureDecodeQueue queue(1);
        picture = queue.decode(pngOf(big));
        while (!picture->isDecoding()) {
            std::this_thread::yield();
        }
    }
    EXPECT_FALSE(picture->isDecoded());
    std::unique_ptr<Platform::DecodedImage> image = picture->take();
    ASSERT_TRUE(image);
    std::vector<uint32_t> pixels(big.argb.size());
    ASSERT_TRUE(image->convertTo(pixels.data(), 2048 * 4));
    EXPECT_EQ(pixels, big.argb);
}

// A picture read ahead of its texture (the start-up's) makes the texture, or the failure, that
// its entry would have made, whether its decoding waits for the first use (PNG) or comes at
// once (DDS), and whether the manager has decode workers or not. The entry is opened, as the
// callers do, but not read: its own bytes here would make another picture.
TEST(PreparedPictures, MakeWhatTheirEntryWouldHaveMadeWithoutReadingIt) {
    const std::vector<uint32_t> texels = {0xFF123456u, 0xFF654321u};
    const DdsLayout dds = uncompressedDds32(2, 1, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        TvResult result;
        bool waitsForFirstUse;
    };
    const Case cases[] = {
        {"png", pngOf(Platform::Image{2, 1, texels}), kTvOk, true},
        {"dds", makeDds(dds, {0x56, 0x34, 0x12, 0xFF, 0x21, 0x43, 0x65, 0xFF}), kTvOk, false},
        {"truncated dds", makeDds(dds, {1, 2, 3}), kTvFail, false},
        {"not a picture", {'h', 'e', 'l', 'l', 'o'}, kTvUnsupportedFormat, false},
    };
    for (const unsigned workers : {0u, 1u}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.name) + ", workers " + std::to_string(workers);
            OwnManager own(workers);
            auto pictures = std::make_shared<TvPreparedPictures>();
            pictures->expect(u"Common/Picture");
            pictures->provide(u"Common/Picture", TvPreparedPicture::fromBytes(c.bytes));
            pictures->finish();
            own.manager->setPreparedPictures(pictures);
            MemoryStreamReader reader;
            reader.files[u"Common\\Picture"] = makeBmp(1, 1, {0xFF000000u});
            ASSERT_TRUE(reader.open(u"Common\\Picture"));
            TvTexturePtr texture;
            EXPECT_EQ(own.manager->createTexture(texture.put(), &reader), c.result) << what;
            reader.close();
            OwnManager direct(workers);
            TvTexturePtr fromMemory;
            EXPECT_EQ(
                direct.manager->createTextureFromMemory(fromMemory.put(), c.bytes.data(), c.bytes.size(), {}),
                c.result)
                << what << ": the same as the bytes make without reading ahead";
            if (c.result != kTvOk) {
                EXPECT_EQ(texture.get(), nullptr) << what;
                continue;
            }
            ASSERT_NE(texture.get(), nullptr) << what;
            auto* software = dynamic_cast<TvSoftwareTexture*>(texture.get());
            ASSERT_NE(software, nullptr);
            EXPECT_EQ(software->isPendingLocked(), c.waitsForFirstUse && workers > 0) << what;
            std::vector<uint32_t> pixels;
            ASSERT_EQ(texture->readPixels(pixels), kTvOk) << what;
            EXPECT_EQ(pixels, texels) << what;

            // A name the set never had is read from its entry.
            reader.files[u"Other"] = makeBmp(1, 1, {0xFF0000FFu});
            ASSERT_TRUE(reader.open(u"Other"));
            TvTexturePtr other;
            ASSERT_EQ(own.manager->createTexture(other.put(), &reader), kTvOk) << what;
            reader.close();
            ASSERT_EQ(other->readPixels(pixels), kTvOk);
            EXPECT_EQ(pixels, std::vector<uint32_t>{0xFF0000FFu}) << what;
        }
    }
}

} // namespace
} // namespace Tavrin::Test
