/*
 * Loads small pictures from memory through the texture manager and reads their pixels back. The
 * manager caches by name, with case and slashes folded, so a second request for an entry yields
 * the texture already there. Handles keep a texture alive, and cleaning removes those nobody
 * holds. Failed loads must leave neither a pointer nor a cache entry behind.
 */
#include "engine/graphics/SoftwareTextureManager.h"
#include "engine/graphics/Sprite.h"
#include "platform/graphics/Image.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace Tavrin::Test {
namespace {

using namespace Graphics;

class TextureManager : public RendererTest {
protected:
    // The three entries cover three outcomes: a valid picture, one that starts like a PNG but
    // breaks off into junk, and a file that is no picture at all. The last two must give different
    // error codes.
    void SetUp() override {
        RendererTest::SetUp();
        Platform::Image image{2, 1, {0x80FF0000u, 0xFF00FF00u}};
        reader.files[u"Menu\\Title\\Title.png"] = pngOf(image);
        reader.files[u"Menu\\Broken.png"] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3};
        reader.files[u"Menu\\Notes.txt"] = {'h', 'e', 'l', 'l', 'o'};
    }
    MemoryStreamReader reader;
};

TEST_F(TextureManager, CreatesFromAnArchiveEntryAndClosesTheReader) {
    TvTexturePtr texture;
    ASSERT_EQ(textures()->createTextureFromFile(texture.put(), &reader, u"Menu\\Title\\Title.png"), kTvOk);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(texture->getWidth(), 2u);
    EXPECT_EQ(texture->getHeight(), 1u);
    EXPECT_EQ(texture->getName(), u"Menu\\Title\\Title.png");
    std::vector<uint32_t> pixels;
    ASSERT_EQ(texture->readPixels(pixels), kTvOk);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0x80FF0000u, 0xFF00FF00u})); // straight alpha kept
}

TEST_F(TextureManager, FailuresLeaveNoTexture) {
    struct Case {
        std::u16string path;
        TvResult result;
    };
    for (const Case& c : {Case{u"Menu\\Missing.png", kTvNotFound}, Case{u"Menu\\Broken.png", kTvFail},
                          Case{u"Menu\\Notes.txt", kTvUnsupportedFormat}}) {
        // A non-null marker that must not be dereferenced. Finding null afterwards proves that the
        // failed call itself cleared the pointer.
        ITavrinTexture* texture = reinterpret_cast<ITavrinTexture*>(1);
        EXPECT_EQ(textures()->createTextureFromFile(&texture, &reader, c.path), c.result);
        EXPECT_EQ(texture, nullptr);
        EXPECT_FALSE(reader.isOpen());
    }
    ITavrinTexture* texture = nullptr;
    EXPECT_EQ(textures()->createTexture(&texture, &reader), kTvInvalidArgument); // nothing open
    EXPECT_EQ(textures()->getTextureCount(), 0u);
}

TEST_F(TextureManager, SameNameGivesTheSameTextureAndCleaningDropsOnlyUnheldOnes) {
    TvTexturePtr first, second;
    ASSERT_EQ(textures()->createTextureFromFile(first.put(), &reader, u"Menu\\Title\\Title.png"), kTvOk);
    // createTexture() gets no path, only the open reader, so the cache name has to come from the
    // entry that is open. Unlike createTextureFromFile(), it is given an opened reader, and the
    // test closes it.
    ASSERT_TRUE(reader.open(u"Menu\\Title\\Title.png"));
    ASSERT_EQ(textures()->createTexture(second.put(), &reader), kTvOk);
    reader.close();
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(textures()->getTextureCount(), 1u);

    textures()->cleanTexture();
    EXPECT_EQ(textures()->getTextureCount(), 1u); // still held
    textures()->cleanTexture(u"menu/title/TITLE.png");
    EXPECT_EQ(textures()->getTextureCount(), 1u);
    // Both handles point to the same texture, so both must let go before cleaning can remove it.
    // The cache's own entry does not count as a holder.
    first.reset();
    second.reset();
    textures()->cleanTexture(u"menu/title/TITLE.png"); // same entry, other spelling
    EXPECT_EQ(textures()->getTextureCount(), 0u);

    ASSERT_EQ(textures()->createTextureFromFile(first.put(), &reader, u"Menu\\Title\\Title.png"), kTvOk);
    first.reset();
    textures()->cleanTexture();
    EXPECT_EQ(textures()->getTextureCount(), 0u);
}

TEST_F(TextureManager, SpriteHolderReleasesItsTexture) {
    {
        TvSprite holder;
        EXPECT_FALSE(holder);
        ASSERT_EQ(textures()->createTextureFromFile(holder.put(), &reader, u"Menu\\Title\\Title.png"), kTvOk);
        EXPECT_EQ(holder.getTexture()->getWidth(), 2u);
        // The sprite holder is the only owner here. Cleaning must spare the texture now and remove
        // it once the holder has gone out of scope.
        textures()->cleanTexture();
        EXPECT_EQ(textures()->getTextureCount(), 1u);
    }
    textures()->cleanTexture();
    EXPECT_EQ(textures()->getTextureCount(), 0u);
}

TEST_F(TextureManager, FormatIsSniffedFromTheBytesNotTheName) {
    TvTexturePtr texture;
    const std::vector<uint8_t> bmp = makeBmp(1, 1, {0xFF123456u});
    ASSERT_EQ(textures()->createTextureFromMemory(texture.put(), bmp.data(), bmp.size(), u"looks_like.dds"),
              kTvOk);
    std::vector<uint32_t> pixels;
    ASSERT_EQ(texture->readPixels(pixels), kTvOk);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF123456u}));
}

// A 2 x 1 TGA, top-left origin: 32-bit B G R A pixels, or (with a palette) 8-bit indices
// into a colour map of 32-bit entries.
std::vector<uint8_t> makeTga(bool colorMapped, const std::vector<uint8_t>& payload) {
    // Header bytes not set below stay zero, including the high bytes of the 16-bit sizes. The
    // payload follows the header directly: with a palette it is two 4-byte colours and then one
    // index byte per pixel.
    std::vector<uint8_t> tga(18, 0);
    tga[1] = colorMapped ? 1 : 0;
    tga[2] = colorMapped ? 1 : 2;
    tga[5] = colorMapped ? 2 : 0; // colour-map length
    tga[7] = colorMapped ? 32 : 0;
    tga[12] = 2;
    tga[14] = 1;
    tga[16] = colorMapped ? 8 : 32;
    tga[17] = 0x28; // top-left origin, 8 alpha bits
    tga.insert(tga.end(), payload.begin(), payload.end());
    return tga;
}

// A picture goes into the texture with one conversion from whatever layout its decoder left
// it in: plain channels with or without alpha, indexed colours, our own DDS pixels.
TEST_F(TextureManager, EveryDecoderLayoutArrivesInTheTextureUnchanged) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<uint32_t> pixels;
    };
    // TGA bytes 33 22 11 80 are blue, green, red, alpha and must read back as 0x80112233. The
    // colour-mapped picture has indices 1, 0, so its two palette colours come out in swapped
    // order, which shows that the lookup takes place. The PNG's second pixel has alpha 0 but keeps
    // its green, which premultiplying would wipe out.
    const std::vector<Case> cases = {
        {"rgba png", pngOf(Platform::Image{2, 1, {0x80FF0000u, 0x0000FF00u}}), {0x80FF0000u, 0x0000FF00u}},
        {"rgb bmp", makeBmp(2, 1, {0xFF123456u, 0xFF654321u}), {0xFF123456u, 0xFF654321u}},
        {"bgra tga",
         makeTga(false, {0x33, 0x22, 0x11, 0x80, 0x00, 0x00, 0xFF, 0xFF}),
         {0x80112233u, 0xFFFF0000u}},
        {"colour-mapped tga",
         makeTga(true, {0x33, 0x22, 0x11, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 1, 0}),
         {0xFF00FF00u, 0xFF112233u}},
    };
    for (const Case& c : cases) {
        TvTexturePtr texture;
        ASSERT_EQ(textures()->createTextureFromMemory(texture.put(), c.bytes.data(), c.bytes.size(), {}),
                  kTvOk)
            << c.name;
        std::vector<uint32_t> pixels;
        ASSERT_EQ(texture->readPixels(pixels), kTvOk) << c.name;
        EXPECT_EQ(pixels, c.pixels) << c.name;
    }
}

TEST(TextureCacheKey, FoldsCaseAndSlashes) {
    // Forward slashes become backslashes and existing backslashes stay, so both spellings of a
    // path share one key.
    EXPECT_EQ(textureCacheKey(u"Menu/Logo\\A.PNG"), u"menu\\logo\\a.png");
    EXPECT_EQ(textureCacheKey(u"ＡＢ"), u"ＡＢ"); // only ASCII letters fold
}

} // namespace
} // namespace Tavrin::Test
