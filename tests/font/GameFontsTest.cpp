// The three fonts the game loads, as the content build packed them into d000.bin.
#include "engine/archive/ArchiveFormat.h"
#include "engine/archive/PackedStreamReader.h"
#include "engine/font/BitmapFont.h"
#include "engine/font/BitmapFontLoader.h"
#include "platform/File.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace Tavrin;

TEST(GameFontsTest, TheMainHighAndSmallFontsLoadFromThePackedData) {
    const std::string archive = Tavrin::Test::dataDir() + "/d000.bin";
    if (!std::filesystem::exists(archive)) {
        GTEST_SKIP() << "the content was not built";
    }
    Graphics::ITavrinGraphics* graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
    ASSERT_NE(graphics, nullptr);
    ASSERT_EQ(graphics->initialize(Graphics::TvDeviceParameters{}), Graphics::kTvOk);
    Graphics::ITavrinRenderer* renderer = nullptr;
    ASSERT_EQ(graphics->createRenderer(nullptr, &renderer), Graphics::kTvOk);

    auto reader = std::make_shared<FileArchiver::TvPackedStreamReader>();
    ASSERT_EQ(reader->openArchives({Platform::toProgramPath(archive)}, FileArchiver::kGameArchiveKey, 1), 0u);
    auto loader = std::make_shared<FontLib::TvBitmapFontLoader>(renderer, reader);
    loader->setDirectory(u"Font");

    const struct {
        const char16_t* name;
        uint32_t size;
    } fonts[] = {{u"font_00", 20}, {u"font_01", 24}, {u"sfont_00", 14}};
    for (const auto& expected : fonts) {
        FontLib::TvBitmapFont font(loader);
        ASSERT_EQ(font.load(expected.name), FontLib::kFontResultOk);
        EXPECT_EQ(font.getSize(), expected.size);
        EXPECT_EQ(font.getPageCount(), 1u);
        EXPECT_NE(font.getPage(0), nullptr);
        // ASCII, kana, punctuation, full-width forms, the first and last level-1 kanji.
        for (const char16_t c : std::u16string(u"Az~あヴ。「」…ＡＺ！亜腕")) {
            EXPECT_NE(font.findChar(c), nullptr) << static_cast<int>(c);
        }
    }
    renderer->release();
    graphics->release();
}

} // namespace
