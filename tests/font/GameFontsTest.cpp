// The three fonts the game loads, as the content build packed them into d000.bin.
#include "engine/archive/ArchiveFormat.h"
#include "engine/archive/PackedStreamReader.h"
#include "engine/font/BitmapFont.h"
#include "engine/font/BitmapFontLoader.h"
#include "platform/File.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

using namespace Tavrin;

// The packed data's font folder, read through a headless renderer; skipped when the content
// was not built.
class GameFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string archive = Tavrin::Test::dataDir() + "/d000.bin";
        if (!std::filesystem::exists(archive)) {
            GTEST_SKIP() << "the content was not built";
        }
        graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
        ASSERT_NE(graphics, nullptr);
        ASSERT_EQ(graphics->initialize(Graphics::TvDeviceParameters{}), Graphics::kTvOk);
        ASSERT_EQ(graphics->createRenderer(nullptr, &renderer), Graphics::kTvOk);
        auto reader = std::make_shared<FileArchiver::TvPackedStreamReader>();
        ASSERT_EQ(reader->openArchives({Platform::toProgramPath(archive)}, FileArchiver::kGameArchiveKey, 1),
                  0u);
        loader = std::make_shared<FontLib::TvBitmapFontLoader>(renderer, reader);
        loader->setDirectory(u"Font");
    }
    void TearDown() override {
        loader.reset();
        if (renderer != nullptr) {
            renderer->release();
        }
        if (graphics != nullptr) {
            graphics->release();
        }
    }

    Graphics::ITavrinGraphics* graphics = nullptr;
    Graphics::ITavrinRenderer* renderer = nullptr;
    std::shared_ptr<FontLib::TvBitmapFontLoader> loader;
};

TEST_F(GameFontsTest, TheMainHighAndSmallFontsLoadFromThePackedData) {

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
}

// A list row draws its text 3 pixels above the top of its 40-pixel highlight bar; the two main
// fonts draw their letters and inline icons inside the bar and about its middle.
TEST_F(GameFontsTest, TheMainFontsSetAListRowsTextInsideItsHighlightBar) {

    constexpr float kRaise = 3.0f;
    constexpr float kBar = 40.0f;
    for (const char16_t* name : {u"font_00", u"font_01"}) {
        SCOPED_TRACE(testing::Message() << (name == std::u16string(u"font_00") ? "font_00" : "font_01"));
        FontLib::TvBitmapFont font(loader);
        ASSERT_EQ(font.load(name), FontLib::kFontResultOk);
        float inkTop = kBar;
        float inkBottom = 0.0f;
        for (const char16_t c : std::u16string(u"はじめから持ち物足元中断木の盾ＨＰLvgj")) {
            const FontLib::TvCharDesc* glyph = font.findChar(c);
            ASSERT_NE(glyph, nullptr);
            const float top = glyph->yOffset - kRaise;
            inkTop = std::min(inkTop, top);
            inkBottom = std::max(inkBottom, top + (glyph->bottom - glyph->top));
        }
        EXPECT_GE(inkTop, 0.0f);
        EXPECT_LE(inkBottom, kBar);
        EXPECT_NEAR((inkTop + inkBottom) / 2.0f, kBar / 2.0f, 3.0f);
        const float iconTop = static_cast<float>(font.getLineTop()) - kRaise;
        EXPECT_GE(iconTop, 0.0f);
        EXPECT_NEAR(iconTop + static_cast<float>(font.getSize()) / 2.0f, kBar / 2.0f, 3.0f);
    }
}

// The dungeon's message log sizes and places its window by its font's line height: for a group
// of three lines the window stands at y 460 - lh with a height of 4.4 lh (at least 128), and the
// lines are drawn from y 485 - lh, lh apart. The window's frame draws its rim 13 to 16 pixels
// inside its edges; the third line's letters, lowered by the font's line top, stay clear of it.
TEST_F(GameFontsTest, TheMainFontsKeepTheMessageLogsThirdLineOffItsWindowsRim) {
    constexpr float kWindowY = 460.0f;
    constexpr float kTextY = 485.0f;
    constexpr float kFrameLines = 1.4f;
    constexpr float kMinimumSize = 128.0f;
    constexpr float kRimInset = 16.0f;
    constexpr float kClearance = 8.0f;
    for (const char16_t* name : {u"font_00", u"font_01"}) {
        SCOPED_TRACE(testing::Message() << (name == std::u16string(u"font_00") ? "font_00" : "font_01"));
        FontLib::TvBitmapFont font(loader);
        ASSERT_EQ(font.load(name), FontLib::kFontResultOk);
        const float lineHeight = static_cast<float>(font.getLineHeight());
        const float windowBottom =
            kWindowY - lineHeight + std::max(kMinimumSize, (3.0f + kFrameLines) * lineHeight);
        const float thirdLine = kTextY - lineHeight + 2.0f * lineHeight;
        float inkBottom = 0.0f;
        for (const char16_t c : std::u16string(u"ミオのレベルが2に上がった！ダメージ与えgj")) {
            const FontLib::TvCharDesc* glyph = font.findChar(c);
            ASSERT_NE(glyph, nullptr);
            inkBottom = std::max(inkBottom, thirdLine + glyph->yOffset + (glyph->bottom - glyph->top));
        }
        EXPECT_LE(inkBottom + kClearance, windowBottom - kRimInset) << "line height " << lineHeight;
    }
}

} // namespace
