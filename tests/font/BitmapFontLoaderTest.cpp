/*
 * Loads bitmap fonts through the real loader from an archive held in memory, with a fake renderer
 * in place of the graphics device. A test composes a binary description block by block with the
 * builder, puts it in the archive beside two page pictures and calls load on the font, which goes
 * through the loader. The results are then read from three places: the font's metrics and glyphs,
 * the paths the archive was asked to open, and the reference counts of the fake textures. The
 * malformed cases load a good font first, so they also show that a failed load empties a font
 * already in use.
 */
#include "engine/font/BitmapFontLoader.h"
#include "engine/font/BitmapFont.h"
#include "engine/system/Text.h"
#include "tests/font/BmfBuilder.h"
#include "tests/sprite/FakeGraphics.h"
#include "tests/support/MemoryArchive.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace Tavrin;
using FontLib::kFontResultFailed;
using FontLib::kFontResultNoFont;
using FontLib::kFontResultOk;
namespace Fake = Tavrin::Test;
using Fake::BmfBuilder;

// The loader builds this path from the directory "Font" and the font name "font_00", which serves
// as both folder and file name.
const std::u16string kFntPath = u"Font\\font_00\\font_00.fnt";
// The fake texture manager accepts these four bytes as a picture; the decoding test swaps in bytes
// that it refuses.
const std::vector<uint8_t> kPng = {'P', 'N', 'G', 0};

// The fixture and the loader share one archive, so a test can change its entries between two loads
// of the same font.
class BitmapFontLoaderTest : public testing::Test {
protected:
    BitmapFontLoaderTest() {
        reader = std::make_shared<Fake::MemoryArchive>();
        loader = std::make_shared<FontLib::TvBitmapFontLoader>(&renderer, reader);
        loader->setDirectory(u"Font");
        font = std::make_shared<FontLib::TvBitmapFont>(loader);
    }

    // A well-formed font of two pages and three glyphs.
    static BmfBuilder goodFont() {
        BmfBuilder b;
        // The common block gives line height 24, base 18 and two pages. It comes before the names
        // because a name beyond the page count known so far is refused.
        b.info(20).common(24, 18, 2).pages({"P", "font_00_1.png"});
        // Each record holds the character, x, y, width, height, x offset, y offset, advance and
        // page. For 'A', x 1 and width 10 give right 11, and y 2 and height 12 give bottom 14.
        b.chars({{'A', 1, 2, 10, 12, -1, 3, 11, 0},
                 {0xFFFFFFFFu, 0, 0, 1, 1, 0, 0, 1, 0},
                 {0x3042, 30, 40, 18, 19, 1, -2, 20, 1}});
        return b;
    }

    // Overwrites the entries at fixed paths, so a second call changes what the next load reads.
    // Both pictures are stored even if the description names neither.
    void install(const std::vector<uint8_t>& description) {
        reader->entries[kFntPath] = description;
        reader->entries[u"Font\\font_00\\P"] = kPng;
        reader->entries[u"Font\\font_00\\font_00_1.png"] = kPng;
    }

    // A failed load must leave no metrics, glyphs, pages or name behind, and must also close the
    // archive file it was reading.
    void expectCleared() const {
        EXPECT_EQ(font->getSize(), 0u);
        EXPECT_EQ(font->getLineHeight(), 0u);
        EXPECT_EQ(font->getBase(), 0u);
        EXPECT_EQ(font->getCharCount(), 0u);
        EXPECT_EQ(font->getPageCount(), 0u);
        EXPECT_TRUE(font->getName().empty());
        EXPECT_FALSE(reader->isOpen());
    }

    // Declared first and so destroyed last: the loader holds a plain pointer to it.
    Fake::FakeRenderer renderer;
    std::shared_ptr<Fake::MemoryArchive> reader;
    std::shared_ptr<FontLib::TvBitmapFontLoader> loader;
    std::shared_ptr<FontLib::TvBitmapFont> font;
};

TEST_F(BitmapFontLoaderTest, LoadsMetricsGlyphsAndPagesFromTheFontsOwnDirectory) {
    install(goodFont().bytes());
    ASSERT_EQ(font->load(u"font_00"), kFontResultOk);

    // The order matters here: the description comes first, then the pages by index, with each bare
    // page name resolved against the font's own folder.
    EXPECT_EQ(reader->opened,
              (std::vector<std::u16string>{kFntPath, u"Font\\font_00\\P", u"Font\\font_00\\font_00_1.png"}));
    EXPECT_FALSE(reader->isOpen());
    EXPECT_EQ(font->getName(), u"font_00");
    EXPECT_EQ(font->getSize(), 20u);
    EXPECT_EQ(font->getLineHeight(), 24u);
    EXPECT_EQ(font->getBase(), 18u);
    EXPECT_EQ(font->getCharCount(), 2u); // the 0xFFFFFFFF record is skipped

    const FontLib::TvCharDesc* a = font->findChar('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->left, 1.0f);
    EXPECT_EQ(a->top, 2.0f);
    EXPECT_EQ(a->right, 11.0f);
    EXPECT_EQ(a->bottom, 14.0f);
    EXPECT_EQ(a->xOffset, -1.0f);
    EXPECT_EQ(a->yOffset, 3.0f);
    EXPECT_EQ(a->xAdvance, 11.0f);
    const FontLib::TvCharDesc* hiragana = font->findChar(0x3042);
    ASSERT_NE(hiragana, nullptr);
    EXPECT_EQ(hiragana->yOffset, -2.0f);
    EXPECT_EQ(hiragana->page, 1u);

    ASSERT_EQ(font->getPageCount(), 2u);
    ASSERT_NE(font->getPage(1), nullptr);
    EXPECT_EQ(font->getPage(1)->getName(), u"Font\\font_00\\font_00_1.png");
    // With two pages, index 2 is one past the end and must give null.
    EXPECT_EQ(font->getPage(2), nullptr);
}

TEST_F(BitmapFontLoaderTest, ALaterRecordOfTheSameCharacterReplacesTheEarlierOne) {
    // With no common or pages block the page count stays 0, and the load still succeeds without
    // opening a picture.
    install(
        BmfBuilder().info(20).chars({{'A', 0, 0, 5, 5, 0, 0, 6, 0}, {'A', 0, 0, 5, 5, 0, 0, 9, 0}}).bytes());
    ASSERT_EQ(font->load(u"font_00"), kFontResultOk);
    EXPECT_EQ(font->getCharCount(), 1u);
    EXPECT_EQ(font->findChar('A')->xAdvance, 9.0f);
}

TEST_F(BitmapFontLoaderTest, AZeroSizedBlockEndsTheDescription) {
    // Whatever follows the empty block, even garbage, is never read.
    install(goodFont().block(4, {}).raw({0x77, 1, 2}).bytes());
    EXPECT_EQ(font->load(u"font_00"), kFontResultOk);
    EXPECT_EQ(font->getCharCount(), 2u);
}

TEST_F(BitmapFontLoaderTest, KerningPairsAreAcceptedAndIgnored) {
    // A kerning pair takes ten bytes, so this block holds two of them.
    install(goodFont().block(5, std::vector<uint8_t>(20, 0)).bytes());
    EXPECT_EQ(font->load(u"font_00"), kFontResultOk);
}

// The reason is compared as a whole string. The file defaults to the description and is overridden
// only where a page is at fault.
struct BadDescription {
    const char* what;
    std::vector<uint8_t> bytes;
    std::u16string reason; // what the loader says is wrong
    std::u16string file = kFntPath;

    // GoogleTest finds this by argument-dependent lookup and prints the label instead of dumping
    // the object's bytes.
    friend void PrintTo(const BadDescription& c, std::ostream* out) { *out << c.what; }
};

// Takes the parameter through the interface class because the fixture already derives from
// testing::Test.
class BitmapFontLoaderBadInputTest : public BitmapFontLoaderTest,
                                     public testing::WithParamInterface<BadDescription> {};

TEST_P(BitmapFontLoaderBadInputTest, FailsSaysWhyAndLeavesTheFontCleared) {
    // Load a good font first, so a failed load must also empty what was there.
    install(goodFont().bytes());
    ASSERT_EQ(font->load(u"font_00"), kFontResultOk);
    // The fake manager keeps the texture in its list even at zero references, so this pointer can
    // still be read after the failed load.
    Fake::FakeTexture* page0 = renderer.textureManager.textures[0].get();
    ASSERT_EQ(page0->refs(), 1u);

    install(GetParam().bytes);
    EXPECT_EQ(font->load(u"font_00"), kFontResultFailed) << GetParam().what;
    expectCleared();
    EXPECT_EQ(page0->refs(), 0u) << "the old page was not released";
    EXPECT_EQ(Utility::narrow(loader->getFailedFile()), Utility::narrow(GetParam().file));
    EXPECT_EQ(Utility::narrow(loader->getFailure()), Utility::narrow(GetParam().reason));
}

// A block starts with a type byte and a four-byte little-endian size. Thus {4, 0xFF, 0xFF, 0, 0,
// 1} claims 65535 bytes with one present, and {4, 20, 0} stops inside the size. Page numbers in
// the reasons count from 0, so "page 1 of 2" is the second page.
INSTANTIATE_TEST_SUITE_P(
    Malformed, BitmapFontLoaderBadInputTest,
    testing::Values(
        BadDescription{"version 2", BmfBuilder(2).info(20).bytes(), u"not a version 3 binary font"},
        BadDescription{"too short for the magic", {'B', 'M'}, u"not a version 3 binary font"},
        BadDescription{"empty file", {}, u"empty file"},
        BadDescription{"channel 4", BmfBuilder().info(20).chars({{'A', 0, 0, 1, 1, 0, 0, 1, 0, 4}}).bytes(),
                       u"glyphs on single colour channels are not supported"},
        BadDescription{"unknown block type", BmfBuilder().info(20).block(6, {1, 2}).bytes(),
                       u"unknown block type"},
        BadDescription{"block type 0", BmfBuilder().block(0, {1}).bytes(), u"unknown block type"},
        BadDescription{"block longer than the file",
                       BmfBuilder().info(20).raw({4, 0xFF, 0xFF, 0, 0, 1}).bytes(),
                       u"block beyond the end of the file"},
        BadDescription{"block size cut short", BmfBuilder().info(20).raw({4, 20, 0}).bytes(),
                       u"block size cut off"},
        BadDescription{"info block of one byte", BmfBuilder().block(1, {20}).bytes(),
                       u"info block too short"},
        BadDescription{"common block too short", BmfBuilder().block(2, {1, 2, 3, 4, 5, 6, 7, 8, 9}).bytes(),
                       u"common block too short"},
        BadDescription{"more page names than pages", BmfBuilder().common(24, 18, 1).pages({"a", "b"}).bytes(),
                       u"more page names than pages"},
        BadDescription{"pages before the page count", BmfBuilder().pages({"a"}).bytes(),
                       u"more page names than pages"},
        BadDescription{"unterminated page name", BmfBuilder().common(24, 18, 1).block(3, {'a', 'b'}).bytes(),
                       u"page name without an end"},
        BadDescription{"page name not UTF-8", BmfBuilder().common(24, 18, 1).block(3, {0xFF, 0}).bytes(),
                       u"page name is not valid UTF-8"},
        BadDescription{"a page left unnamed", BmfBuilder().common(24, 18, 2).pages({"P"}).bytes(),
                       u"page 1 of 2 has no file name"},
        BadDescription{"page count 65535", BmfBuilder().common(24, 18, 65535).pages({"P"}).bytes(),
                       u"page 1 of 65535 has no file name"},
        BadDescription{"a page that is missing", BmfBuilder().common(24, 18, 1).pages({"none.png"}).bytes(),
                       u"not found", u"Font\\font_00\\none.png"}),
    [](const testing::TestParamInfo<BadDescription>& info) {
        // Test names allow only letters, digits and underscores, while the labels contain spaces.
        return Tavrin::Test::caseName(info.param.what);
    });

TEST_F(BitmapFontLoaderTest, APageTheTextureManagerCannotDecodeFailsTheLoad) {
    install(goodFont().bytes());
    // Only the second page is spoiled, so the failure comes when the first texture already exists.
    reader->entries[u"Font\\font_00\\font_00_1.png"] = {'B', 'A', 'D'};
    EXPECT_EQ(font->load(u"font_00"), kFontResultFailed);
    expectCleared();
    // The first page was created and must have been released again.
    ASSERT_EQ(renderer.textureManager.textures.size(), 1u);
    EXPECT_EQ(renderer.textureManager.textures[0]->refs(), 0u);
    EXPECT_EQ(loader->getFailedFile(), u"Font\\font_00\\font_00_1.png");
    EXPECT_EQ(loader->getFailure(), u"not a picture the renderer can use");
}

// Nothing is installed, so the description itself is the file reported.
TEST_F(BitmapFontLoaderTest, AMissingDescriptionFails) {
    EXPECT_EQ(font->load(u"font_00"), kFontResultFailed);
    expectCleared();
    EXPECT_EQ(loader->getFailedFile(), kFntPath);
    EXPECT_EQ(loader->getFailure(), u"not found");
}

TEST_F(BitmapFontLoaderTest, WithoutAFontTheLoaderReportsIt) {
    EXPECT_EQ(loader->load(nullptr, u"font_00"), kFontResultNoFont);
    // The missing font must be noticed before the archive is touched.
    EXPECT_TRUE(reader->opened.empty());
}

} // namespace
