#include "tools/bmfont-gen/CharacterSet.h"
#include "tools/bmfont-gen/FontBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace Tavrin::Tools::BmfontGen;

TEST(FontGeneratorTest, TheLevelOneKanjiComeFromTheSystemsConverter) {
    CharacterSet set;
    ASSERT_TRUE(addJisLevel1Kanji(set));
    EXPECT_EQ(set.size(), 2965u);       // rows 16 to 47, the last one ending at cell 51
    EXPECT_TRUE(set.contains(0x4E9C));  // 亜, the first
    EXPECT_TRUE(set.contains(0x8155));  // 腕, the last
    EXPECT_FALSE(set.contains(0x5F0C)); // 弌, the first of level 2
}

TEST(FontGeneratorTest, KanaPunctuationAndFullWidthForms) {
    CharacterSet set;
    addJapaneseSymbolsAndKana(set);
    for (const uint32_t c :
         {0x3042u, 0x30F3u, 0x3001u, 0x300Cu, 0xFF01u, 0xFF21u, 0x2026u, 0x2605u, 0x03A9u}) {
        EXPECT_TRUE(set.contains(c)) << std::hex << c;
    }
}

TEST(FontGeneratorTest, TextAddsItsCharactersAndRejectsBrokenUtf8) {
    CharacterSet set;
    EXPECT_TRUE(addUtf8Text(set, "a\tb 鑑\n"));
    EXPECT_EQ(set, (CharacterSet{'a', 'b', ' ', 0x9451}));
    for (const char* broken : {"\xE3\x81", "\xC0\xAF", "\xED\xA0\x80", "\xFF", "a\x80"}) {
        CharacterSet other;
        EXPECT_FALSE(addUtf8Text(other, broken));
        EXPECT_TRUE(other.empty());
    }
}

TEST(FontGeneratorTest, TheDescriptionHoldsEveryGlyphWithAllChannels) {
    BuiltFont font;
    font.size = 20;
    font.lineHeight = 25;
    font.base = 17;
    font.lineTop = 12;
    font.pageSize = 64;
    font.pages.resize(1);
    font.pageNames = {"f_0.png"};
    font.glyphs = {{'A', 1, 2, 3, 4, -1, 5, 6, 0}};
    const std::vector<uint8_t> bytes = encodeDescription(font);
    ASSERT_GE(bytes.size(), 4u + 20u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4),
              (std::vector<uint8_t>{'B', 'M', 'F', 3}));
    // The info block comes first; its top padding (body byte 7) carries the rows above the letters.
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[4 + 5 + 7], 12);
    // The chars block comes last: type 4, size 20, then the record.
    const size_t record = bytes.size() - 20;
    EXPECT_EQ(bytes[record - 5], 4);
    EXPECT_EQ(bytes[record - 4], 20);
    EXPECT_EQ(bytes[record + 12], 0xFF); // x offset -1
    EXPECT_EQ(bytes[record + 19], 15);
}

TEST(FontGeneratorTest, PackingStartsANewPageWhenOneIsFull) {
    RenderedFont rendered;
    for (uint32_t c = 'A'; c < 'A' + 8; ++c) {
        GlyphBitmap glyph;
        glyph.id = c;
        glyph.width = 10;
        glyph.height = 10;
        glyph.alpha.assign(100, 200);
        rendered.glyphs.push_back(glyph);
    }
    BuiltFont font;
    std::string error;
    // Two glyphs (and their gaps) fit in a row of 24 pixels, two rows on a page.
    ASSERT_TRUE(packGlyphs(rendered, 10, 24, "f", font, error)) << error;
    ASSERT_EQ(font.pages.size(), 2u);
    EXPECT_EQ(font.pageNames[1], "f_1.png");
    EXPECT_EQ(font.glyphs[3].page, 0);
    EXPECT_EQ(font.glyphs[3].x, 12);
    EXPECT_EQ(font.glyphs[3].y, 12);
    EXPECT_EQ(font.glyphs[4].page, 1);
    // White texels, the coverage as alpha.
    const auto& pixels = font.pages[0].pixels;
    const size_t at = (static_cast<size_t>(12) * 24 + 12) * 4;
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + at, pixels.begin() + at + 4),
              (std::vector<uint8_t>{255, 255, 255, 200}));

    GlyphBitmap huge;
    huge.width = 30;
    huge.height = 1;
    huge.alpha.assign(30, 0);
    rendered.glyphs = {huge};
    EXPECT_FALSE(packGlyphs(rendered, 10, 24, "f", font, error));
}

} // namespace
