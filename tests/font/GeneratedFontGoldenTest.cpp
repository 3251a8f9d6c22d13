// Draws marked-up Japanese text with a font that bmfont-gen rendered during this build, through
// the real loader and software renderer, and compares the frame with a golden picture.
#include "engine/font/BitmapFont.h"
#include "engine/font/BitmapFontLoader.h"
#include "engine/font/FontRenderer.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace Tavrin;

// Reads entries from a folder on disk, taking the archive's backslashes as separators.
class FolderReader final : public IO::StreamIO::ITavrinStreamReader {
public:
    explicit FolderReader(std::filesystem::path root) : m_root(std::move(root)) {}

    // Turns backslashes into slashes in a copy, so a name such as Font\a.bin is found under the
    // root while getName() still gives back the name as it was asked for. A file that cannot be
    // opened returns before any member changes, so an entry opened earlier stays readable.
    bool open(const std::u16string& name) override {
        std::u16string relative = name;
        for (char16_t& c : relative) {
            c = c == u'\\' ? u'/' : c;
        }
        std::ifstream file(m_root / std::filesystem::path(relative), std::ios::binary);
        if (!file) {
            return false;
        }
        // The whole file is copied into memory, so reading and seeking work on m_bytes alone and
        // no file handle outlives this call.
        m_bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        m_name = name;
        m_position = 0;
        m_open = true;
        return true;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    std::u16string getName() const override { return m_name; }
    uint32_t getSize() override { return m_open ? static_cast<uint32_t>(m_bytes.size()) : 0; }
    // The buffer always ends up with the requested size. After a short read the bytes past the
    // count are zeros, so a caller has to look at the count to know how much is real.
    bool readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count) override {
        buffer.assign(size, 0);
        return read(buffer.data(), size, count);
    }
    bool read(void* buffer, uint32_t size, uint32_t* count) override {
        // Clamps to what is left: a 10-byte entry at position 8 asked for 4 bytes gives 2. The
        // subtraction cannot wrap, because no path moves m_position past the end of m_bytes.
        const uint32_t n =
            m_open ? std::min<uint32_t>(size, static_cast<uint32_t>(m_bytes.size()) - m_position) : 0;
        std::copy_n(m_bytes.begin() + m_position, n, static_cast<char*>(buffer));
        m_position += n;
        if (count != nullptr) {
            *count = n;
        }
        // False means that no byte was read, which covers the end of the entry, a closed reader
        // and a request for zero bytes alike. A short read is still a success.
        return n > 0;
    }
    bool setPosition(int32_t offset) override {
        // An offset equal to the size is accepted, as seekToEnd() needs it; the next read there
        // yields nothing.
        if (!m_open || offset < 0 || static_cast<size_t>(offset) > m_bytes.size()) {
            return false;
        }
        m_position = static_cast<uint32_t>(offset);
        return true;
    }
    bool getPosition(uint32_t& position) override {
        // The position is written even when the reader is closed; only the result tells the caller
        // whether it means anything.
        position = m_position;
        return m_open;
    }
    bool seek(int32_t delta) override { return setPosition(static_cast<int32_t>(m_position) + delta); }
    bool seekToBegin() override { return setPosition(0); }
    bool seekToEnd() override { return setPosition(static_cast<int32_t>(m_bytes.size())); }

private:
    std::filesystem::path m_root;
    std::vector<char> m_bytes;
    std::u16string m_name;
    uint32_t m_position = 0;
    bool m_open = false;
};

class GeneratedFontGoldenTest : public testing::Test {
protected:
    // A failed ASSERT returns from here at once and leaves the later members null, which is why
    // TearDown checks the pointers before releasing them.
    void SetUp() override {
        graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
        ASSERT_NE(graphics, nullptr);
        Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 240;
        parameters.backBufferHeight = 64;
        ASSERT_EQ(graphics->initialize(parameters), Graphics::kTvOk);
        ASSERT_EQ(graphics->createRenderer(nullptr, &renderer), Graphics::kTvOk);
        auto reader =
            std::make_shared<FolderReader>(std::string(Tavrin::Test::buildDir()) + "/tests/font/generated");
        loader = std::make_shared<FontLib::TvBitmapFontLoader>(renderer, reader);
        loader->setDirectory(u"Font");
        font = std::make_shared<FontLib::TvBitmapFont>(loader);
    }
    void TearDown() override {
        // Goes in the reverse order of SetUp: the font was made from the loader and the loader
        // from the renderer, so both are dropped before the renderer is released.
        font.reset();
        loader.reset();
        if (renderer != nullptr) {
            renderer->release();
        }
        if (graphics != nullptr) {
            graphics->release();
        }
    }

    // A 16 x 16 coin: a yellow disc with a dark rim on transparent ground.
    Graphics::TvTexturePtr makeCoin() {
        Graphics::TvTexturePtr texture;
        EXPECT_EQ(renderer->getTextureManager()->createDynamicTexture(texture.put(), 16, 16),
                  Graphics::kTvOk);
        std::vector<uint32_t> pixels(256, 0);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Works in half pixels from the centre at 7.5, which keeps the sum whole. The
                // radii 14 and 10 are therefore 7 and 5 pixels: pixel (1,7) gives 169 + 1 = 170,
                // under 196 but not under 100, so it is rim, and the corner (0,0) gives 450 and
                // stays transparent.
                const int d = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);
                if (d < 14 * 14) {
                    pixels[static_cast<size_t>(y * 16 + x)] = d < 10 * 10 ? 0xFFFFD020u : 0xFF806000u;
                }
            }
        }
        // 64 is the length of a row in bytes: 16 pixels of 4 bytes each.
        EXPECT_EQ(texture->update(pixels.data(), 64, Graphics::TvTextureFormats::eA8R8G8B8), Graphics::kTvOk);
        return texture;
    }

    Graphics::ITavrinGraphics* graphics = nullptr;
    Graphics::ITavrinRenderer* renderer = nullptr;
    std::shared_ptr<FontLib::TvBitmapFontLoader> loader;
    std::shared_ptr<FontLib::TvBitmapFont> font;
};

TEST_F(GeneratedFontGoldenTest, TheGeneratedFontLoadsWithEveryPage) {
    ASSERT_EQ(font->load(u"test_font"), FontLib::kFontResultOk);
    EXPECT_EQ(font->getSize(), 20u);
    EXPECT_GT(font->getLineHeight(), 20u);
    EXPECT_GT(font->getPageCount(), 1u); // small pages, so glyphs spread over several
    for (size_t i = 0; i < font->getPageCount(); ++i) {
        EXPECT_NE(font->getPage(i), nullptr) << "page " << i;
    }
    for (const char16_t c : std::u16string(u"A~冒険書")) {
        EXPECT_NE(font->findChar(c), nullptr) << static_cast<int>(c);
    }
}

TEST_F(GeneratedFontGoldenTest, JapaneseTextWithColourAndAnIcon) {
    ASSERT_EQ(font->load(u"test_font"), FontLib::kFontResultOk);
    FontLib::TvFontRenderer text(renderer, font);
    const Graphics::TvTexturePtr coin = makeCoin();
    // The tag is given a bare pointer, so the local coin has to keep the texture alive until the
    // drawing is over.
    text.addTextureTag(u"Coin", FontLib::TvTextureTagObject(coin.get(), nullptr));

    ASSERT_EQ(renderer->clear(Graphics::TvClearFlags::eTarget, 0xFF203040u, 1.0f, 0), Graphics::kTvOk);
    Graphics::ITavrinSprite* sprite = renderer->getSprite();
    ASSERT_EQ(sprite->begin(), Graphics::kTvOk);
    const FontLib::TvMarkupArguments args{std::u16string(u"冒険"), 120};
    text.setPosition(4, 4);
    text.drawText(u"{0}の<#1,0.4,0.3,1:COLOR>書</COLOR>を開く\n<#Coin:ICON>所持金 {1:d} G", &args);
    ASSERT_EQ(sprite->end(), Graphics::kTvOk);

    Platform::Frame frame;
    ASSERT_TRUE(renderer->readBackBuffer(frame));
    EXPECT_TRUE(Tavrin::Test::matchesGolden(frame, "font_markup"));
}

} // namespace
