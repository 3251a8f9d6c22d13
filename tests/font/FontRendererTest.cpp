#include "engine/font/FontRenderer.h"
#include "tests/sprite/FakeGraphics.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <ostream>

namespace {

using namespace Tavrin;
namespace Fake = Tavrin::Test;
using FontLib::TvMarkupArguments;
using Graphics::TvColor;
using Primitive::TvRectangle;

const TvColor kWhite{1, 1, 1, 1};
const TvColor kRed{1, 0, 0, 1};

// A 20-pixel font with a glyph for every printable ASCII character except '?', each 10 wide
// with an advance of 12 on page 0, and 'W' on page 1.
class TestFont : public FontLib::TvFont {
public:
    TestFont() {
        setSize(20);
        setLineHeight(24);
        resizePages(2);
        setPage(0, Graphics::TvTexturePtr(&page0));
        setPage(1, Graphics::TvTexturePtr(&page1));
        for (uint32_t c = 0x21; c < 0x7F; ++c) {
            if (c == '?') {
                continue;
            }
            auto desc = std::make_shared<FontLib::TvCharDesc>();
            const float x = static_cast<float>((c - 0x21) * 10);
            *desc = {x, 0, x + 10, 16, 1, 2, 12, c == 'W' ? 1u : 0u};
            setChar(c, desc);
        }
    }
    ~TestFont() override { clear(); }
    int32_t load(const std::u16string&) override { return 0; }

    Fake::FakeTexture page0{u"page0"};
    Fake::FakeTexture page1{u"page1"};
};

class FontRendererTest : public testing::Test {
protected:
    FontRendererTest() : font(std::make_shared<TestFont>()), text(&renderer, font) {
        text.setPosition(50, 60);
    }

    std::vector<Fake::SpriteCall> draws() const { return renderer.sprite.draws(); }
    // The left edges of the glyphs drawn (pen x + the glyph's x offset of 1).
    std::vector<float> lefts() const {
        std::vector<float> out;
        for (const auto& d : draws()) {
            out.push_back(d.dst.left);
        }
        return out;
    }
    // The characters drawn, read back from the glyphs' source rectangles.
    std::u16string drawnText() const {
        std::u16string out;
        for (const auto& d : draws()) {
            if (d.texture == &font->page0 || d.texture == &font->page1) {
                out.push_back(static_cast<char16_t>(0x21 + static_cast<int>(d.src.left) / 10));
            } else {
                out.push_back(u'#');
            }
        }
        return out;
    }

    Fake::FakeRenderer renderer;
    Fake::FakeTexture iconTexture{u"icon"}; // outlives the renderer that holds it as a tag
    std::shared_ptr<TestFont> font;
    FontLib::TvFontRenderer text;
};

TEST_F(FontRendererTest, DrawsGlyphsFromTheirPagesAtThePenWithOffsets) {
    text.drawText(u"AW\nB");
    const auto d = draws();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].texture, &font->page0);
    EXPECT_EQ(d[0].dst, (TvRectangle{51, 62, 61, 78}));
    EXPECT_EQ(d[0].src, (TvRectangle{320, 0, 330, 16}));
    EXPECT_EQ(d[1].texture, &font->page1);
    EXPECT_EQ(d[1].dst.left, 63.0f);
    // The line feed returns to the start x one line lower.
    EXPECT_EQ(d[2].dst, (TvRectangle{51, 86, 61, 102}));

    // Blend modes first, one flush after the glyphs.
    const auto& calls = renderer.sprite.calls;
    EXPECT_EQ(calls[0].kind, Fake::SpriteCall::Kind::TextureBlend);
    EXPECT_EQ(calls[0].mode, 2);
    EXPECT_EQ(calls[1].kind, Fake::SpriteCall::Kind::DiffuseBlend);
    EXPECT_EQ(calls[1].mode, 1);
    const auto isFlush = [](const auto& call) { return call.kind == Fake::SpriteCall::Kind::Flush; };
    ASSERT_EQ(std::count_if(calls.begin(), calls.end(), isFlush), 1);
    EXPECT_EQ(std::prev(std::find_if(calls.begin(), calls.end(), isFlush))->kind,
              Fake::SpriteCall::Kind::Draw);
}

TEST_F(FontRendererTest, ColourTagsPushAndPop) {
    text.drawText(u"A<#1,0,0,1:COLOR>B</COLOR>C");
    const auto d = draws();
    ASSERT_EQ(drawnText(), u"ABC");
    EXPECT_EQ(d[0].color, kWhite);
    EXPECT_EQ(d[1].color, kRed);
    EXPECT_EQ(d[2].color, kWhite);
    // Tags take no room.
    EXPECT_EQ(lefts(), (std::vector<float>{51, 63, 75}));
}

TEST_F(FontRendererTest, ColourFromAnArgumentAndMissingLiteralComponents) {
    const TvMarkupArguments args{TvColor{0, 1, 0, 0.5f}};
    text.drawText(u"<0:COLOR>A<#0.5,0.25:COLOR>B</COLOR></COLOR></COLOR>C", &args);
    const auto d = draws();
    ASSERT_EQ(drawnText(), u"ABC");
    EXPECT_EQ(d[0].color, (TvColor{0, 1, 0, 0.5f}));
    EXPECT_EQ(d[1].color, (TvColor{0.5f, 0.25f, 1, 1}));
    // A closing tag with nothing to pop keeps the colour.
    EXPECT_EQ(d[2].color, kWhite);
}

TEST_F(FontRendererTest, AnIconThenTwoHalfEmsBackPutsTheNextLetterAtTheStart) {
    auto rect = std::make_shared<TvRectangle>(TvRectangle{0, 0, 32, 32});
    text.addTextureTag(u"Sign", FontLib::TvTextureTagObject(&iconTexture, rect));
    text.drawText(u"<#Sign:ICON><#-2:OFFSET>x<#Sign:HICON>y");

    const auto d = draws();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].texture, &iconTexture);
    EXPECT_EQ(d[0].dst, (TvRectangle{50, 60, 70, 80}));
    EXPECT_EQ(d[0].src, *rect);
    EXPECT_EQ(d[1].dst.left, 51.0f);                    // x at the start again
    EXPECT_EQ(d[2].dst, (TvRectangle{62, 60, 72, 80})); // half an em wide
    EXPECT_EQ(d[3].dst.left, 73.0f);
}

TEST_F(FontRendererTest, AnIconStandsLevelWithLettersThatTheFontDrawsLower) {
    // A font whose glyphs sit 11 rows below the pen draws its icons there too.
    font->setLineTop(11);
    auto rect = std::make_shared<TvRectangle>(TvRectangle{0, 0, 32, 32});
    text.addTextureTag(u"Sign", FontLib::TvTextureTagObject(&iconTexture, rect));
    text.drawText(u"<#Sign:ICON>x");
    const auto d = draws();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].dst, (TvRectangle{50, 71, 70, 91}));
    EXPECT_EQ(d[1].dst.top, 62.0f); // the glyph's own offset already holds its rows
}

TEST_F(FontRendererTest, IconsFromArgumentsAndUnregisteredIcons) {
    text.addTextureTag(u"Coin", FontLib::TvTextureTagObject(&iconTexture, nullptr));
    const TvMarkupArguments args{std::u16string(u"Coin")};
    text.drawText(u"<0:ICON><#Nothing:ICON>A", &args);
    const auto d = draws();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].texture, &iconTexture);
    EXPECT_FALSE(d[0].hasSrc);
    EXPECT_EQ(d[1].dst.left, 71.0f); // one em after the icon; the unknown one takes no room
}

TEST_F(FontRendererTest, PosxContinuesTheLineAtAnOffsetFromTheStart) {
    const TvMarkupArguments args{30.0f};
    text.drawText(u"ABC<#100:POSX>abc<0:POSX>d", &args);
    EXPECT_EQ(lefts(), (std::vector<float>{51, 63, 75, 151, 163, 175, 81}));
}

TEST_F(FontRendererTest, OffsetMovesByHalfEmsFromArguments) {
    const TvMarkupArguments args{3L, -1};
    text.drawText(u"<0:OFFSET>A<1:OFFSET>B", &args);
    EXPECT_EQ(lefts(), (std::vector<float>{81, 83}));
}

TEST_F(FontRendererTest, PlaceholdersAreReplacedBeforeLayout) {
    const TvMarkupArguments args{std::u16string(u"AB"), 7, 1.5f};
    text.drawText(u"{1:d}!{2:f}!{0} {0}", &args);
    EXPECT_EQ(drawnText(), u"7!1.500000!AB{0}");
}

TEST_F(FontRendererTest, AMissingGlyphLeavesAOneEmGapAndDoesNotCountAsAColumn) {
    // A tab at column 0 advances four half-ems, at column 1 three.
    text.drawText(u"?\tA");
    EXPECT_EQ(lefts(), (std::vector<float>{51 + 20 + 40}));
    renderer.sprite.calls.clear();
    text.drawText(u"B\tA");
    EXPECT_EQ(lefts(), (std::vector<float>{51, 51 + 12 + 30}));
}

TEST_F(FontRendererTest, SpacesAndIdeographicSpaces) {
    text.drawText(u"A B\u3000C");
    EXPECT_EQ(lefts(), (std::vector<float>{51, 51 + 12 + 10, 51 + 12 + 10 + 12 + 20}));
}

TEST_F(FontRendererTest, MonospaceAdvancesEveryCharacterAlike) {
    text.setMonospace(true);
    text.setMonospaceWidth(16);
    text.setLetterSpacing(2);
    text.drawText(u"AB C<#-2:OFFSET>D");
    // A, B at 18 each; the space is half of 18; the OFFSET half-em is half of 18 too.
    EXPECT_EQ(lefts(), (std::vector<float>{51, 69, 96, 96}));
}

struct LiteralCase {
    const char16_t* text;
    const char16_t* drawn;

    friend void PrintTo(const LiteralCase& c, std::ostream* out) { *out << Tavrin::Test::caseName(c.text); }
};

class FontRendererLiteralTest : public FontRendererTest, public testing::WithParamInterface<LiteralCase> {};

// Markup from players and scripts: whatever does not form a valid tag, or refers to an
// argument that is missing or has the wrong type, is drawn as written, never crashing.
TEST_P(FontRendererLiteralTest, DrawsBadMarkupAsText) {
    const TvMarkupArguments args{std::u16string(u"name"), 7};
    text.drawText(GetParam().text, &args);
    EXPECT_EQ(drawnText(), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Table, FontRendererLiteralTest,
                         testing::Values(LiteralCase{u"< a", u"<a"}, LiteralCase{u"<a>", u"<a>"},
                                         LiteralCase{u"<#1,0,0,1:COLOR", u"<#1,0,0,1:COLOR"},
                                         LiteralCase{u"<5:COLOR>x", u"<5:COLOR>x"},
                                         LiteralCase{u"<1:COLOR>x", u"<1:COLOR>x"},
                                         LiteralCase{u"<0:POSX>x", u"<0:POSX>x"},
                                         LiteralCase{u"<0:OFFSET>x", u"<0:OFFSET>x"},
                                         LiteralCase{u"<1:ICON>x", u"<1:ICON>x"},
                                         LiteralCase{u"{9}x", u"{9}x"}, LiteralCase{u"{0:d}x", u"{0:d}x"},
                                         // A tag with an unknown name is consumed without effect.
                                         LiteralCase{u"<#1:BOLD>x<0:BOLD>y</B>z", u"xyz"}),
                         [](const testing::TestParamInfo<LiteralCase>& info) {
                             return Tavrin::Test::caseName(info.param.text, info.index);
                         });

// A text sets its blend modes and each glyph's colour before drawing, whatever an earlier
// drawing left, and leaves them set: what is drawn next finds the last word's colour.
TEST_F(FontRendererTest, TheLastWordsColourAndTheBlendModesStaySetAfterTheText) {
    renderer.sprite.textureBlend = 3;
    renderer.sprite.diffuseBlend = 0;
    renderer.sprite.color = Graphics::TvColor{0.5f, 0.5f, 0.5f, 0.25f};
    text.drawText(u"A<#1,0,0,1:COLOR>B");
    EXPECT_EQ(draws()[0].color, kWhite);
    EXPECT_EQ(draws()[0].textureBlend, 2);
    EXPECT_EQ(draws()[0].diffuseBlend, 1);
    EXPECT_EQ(draws()[1].color, kRed);
    EXPECT_EQ(renderer.sprite.textureBlend, 2);
    EXPECT_EQ(renderer.sprite.diffuseBlend, 1);
    EXPECT_EQ(renderer.sprite.color, kRed);
}

TEST_F(FontRendererTest, WithoutArgumentsNumberedTagsAndPlaceholdersAreText) {
    text.drawText(u"<0:COLOR>{0}.");
    EXPECT_EQ(drawnText(), u"<0:COLOR>{0}.");
    EXPECT_EQ(draws()[0].color, kWhite);
}

TEST_F(FontRendererTest, RenderTextDrawsPlainTextWithTheSpritesState) {
    renderer.sprite.setDiffuseColor(kRed);
    renderer.sprite.calls.clear();
    text.renderText(u"A<#0,0,1,1:COLOR>{0} ", 10, 20);
    EXPECT_EQ(drawnText(), u"A<#0,0,1,1:COLOR>{0}");
    for (const auto& call : renderer.sprite.calls) {
        EXPECT_EQ(call.kind, Fake::SpriteCall::Kind::Draw); // no colour, blend mode or flush
    }
    EXPECT_EQ(draws()[0].dst.left, 11.0f);
    EXPECT_EQ(draws()[0].dst.top, 22.0f);
}

TEST_F(FontRendererTest, DrawTextAtDrawsMarkupThereAndKeepsTheStoredPosition) {
    text.drawTextAt(u"<#1,0,0,1:COLOR>A", 5, 6);
    EXPECT_EQ(draws()[0].dst.left, 6.0f);
    EXPECT_EQ(draws()[0].color, kRed);
    EXPECT_EQ(text.getPositionX(), 50.0f);
    EXPECT_EQ(text.getPositionY(), 60.0f);
}

TEST_F(FontRendererTest, Widths) {
    text.setLetterSpacing(1.5f);
    EXPECT_EQ(text.getCharWidth(u'A'), 13.5f);
    EXPECT_EQ(text.getCharWidth(0x10000u + u'A'), 13.5f); // only the low 16 bits count
    EXPECT_EQ(text.getCharWidth(u'?'), 0.0f);
    EXPECT_EQ(text.getTextWidth(u"AB"), 12.0f + 12.0f + 2 * 1.5f);
    // Tags are not interpreted; characters without a glyph (here '?' and the space) count 0.
    EXPECT_EQ(text.getTextWidth(u"<#a:X>"), 6 * 13.5f);
    EXPECT_EQ(text.getTextWidth(u"A? "), 13.5f);

    FontLib::TvFontRenderer noFont(&renderer, nullptr);
    EXPECT_EQ(noFont.getCharWidth(u'A'), 0.0f);
    noFont.drawText(u"A");
    EXPECT_TRUE(renderer.sprite.calls.empty());
}

// A text drawn again as before is not laid out again; one whose layout may differ (another
// text, place, font, glyph, spacing or icon, or arguments) is. Either way the sprite gets the
// very calls a renderer that lays the text out afresh makes, and is left in the same state.
struct KeptLayoutCase {
    const char* name;
    std::u16string second;                                           // the text drawn the second time
    std::function<void(FontLib::TvFontRenderer&)> setUp;             // on both renderers
    std::function<void(TestFont&, FontLib::TvFontRenderer&)> change; // once, after the first draw
    bool laidOutAgain;
};

void PrintTo(const KeptLayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class KeptLayoutTest : public FontRendererTest, public testing::WithParamInterface<KeptLayoutCase> {
protected:
    static constexpr const char16_t* kText = u"A<#1,0,0,1:COLOR>B\t<#Sign:ICON>W\nC";

    void registerIcon(FontLib::TvFontRenderer& renderer, float size) {
        renderer.addTextureTag(
            u"Sign", FontLib::TvTextureTagObject(
                         &iconTexture, std::make_shared<TvRectangle>(TvRectangle{0, 0, size, size})));
    }
};

TEST_P(KeptLayoutTest, DrawsWhatAFreshLayoutDraws) {
    const KeptLayoutCase& c = GetParam();
    // A glyph for the tab, so that getCharWidth tells the column a text left off at.
    font->setChar(u'\t', std::make_shared<FontLib::TvCharDesc>(*font->findChar('A')));
    registerIcon(text, 32);
    if (c.setUp) {
        c.setUp(text);
    }
    text.drawText(kText);
    text.drawText(kText);
    EXPECT_EQ(text.getLayoutCount(), 1u);
    text.drawText(u"AB"); // leaves another column than kText
    if (c.change) {
        c.change(*font, text);
    }
    renderer.sprite.calls.clear();
    text.drawText(c.second);
    EXPECT_EQ(text.getLayoutCount(), c.laidOutAgain ? 3u : 2u);

    Fake::FakeRenderer freshRenderer;
    FontLib::TvFontRenderer fresh(&freshRenderer, text.getFont());
    fresh.setPosition(text.getPositionX(), text.getPositionY());
    registerIcon(fresh, 32);
    if (c.setUp) {
        c.setUp(fresh);
    }
    if (c.change) {
        c.change(*font, fresh);
    }
    fresh.drawText(c.second);
    EXPECT_EQ(renderer.sprite.calls, freshRenderer.sprite.calls);
    EXPECT_EQ(renderer.sprite.color, freshRenderer.sprite.color);
    // The width of a tab depends on the column the text left off at.
    EXPECT_EQ(text.getCharWidth(u'\t'), fresh.getCharWidth(u'\t'));
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeptLayoutTest,
    testing::Values(
        KeptLayoutCase{"TheSameTextAgain", u"A<#1,0,0,1:COLOR>B\t<#Sign:ICON>W\nC", nullptr, nullptr, false},
        KeptLayoutCase{"AnotherText", u"A<#1,0,0,1:COLOR>B\t<#Sign:ICON>W\nD", nullptr, nullptr, true},
        KeptLayoutCase{"AGlyphOfTheFontChanged", u"A<#1,0,0,1:COLOR>B\t<#Sign:ICON>W\nC", nullptr,
                       [](TestFont& font, FontLib::TvFontRenderer&) {
                           auto wider = std::make_shared<FontLib::TvCharDesc>(*font.findChar('A'));
                           wider->xAdvance = 30;
                           font.setChar('A', wider);
                       },
                       true},
        KeptLayoutCase{"TheFontsLineHeightChanged", u"A<#1,0,0,1:COLOR>B\t<#Sign:ICON>W\nC", nullptr,
                       [](TestFont& font, FontLib::TvFontRenderer&) { font.setLineHeight(40); }, true},
        KeptLayoutCase{"AnotherFont", u"A<#1,0,0,1:COLOR>B\t<#Sign:ICON>W\nC", nullptr,
                       [](TestFont&, FontLib::TvFontRenderer& renderer) {
                           static const auto other = [] {
                               auto font = std::make_shared<TestFont>();
                               font->setSize(30);
                               return font;
                           }();
                           renderer.setFont(other);
                       },
                       true},
        KeptLayoutCase{"APageOfTheFontReplaced", u"A<#1,0,0,1:COLOR>B\t<#Sign:ICON>W\nC", nullptr,
                       [](TestFont& font, FontLib::TvFontRenderer&) {
                           static Fake::FakeTexture other{u"other page"};
                           font.setPage(1, Graphics::TvTexturePtr(&other));
                       },
                       false},
        KeptLayoutCase{"AnotherPlace", u"A<#1,0,0,1:COLOR>B\t<#Sign:ICON>W\nC", nullptr,
                       [](TestFont&, FontLib::TvFontRenderer& renderer) { renderer.setPosition(50, 61); },
                       true},
        KeptLayoutCase{"LetterSpacing", u"A<#1,0,0,1:COLOR>B\t<#Sign:ICON>W\nC", nullptr,
                       [](TestFont&, FontLib::TvFontRenderer& renderer) { renderer.setLetterSpacing(2); },
                       true},
        KeptLayoutCase{"Monospace", u"A<#1,0,0,1:COLOR>B\t<#Sign:ICON>W\nC",
                       [](FontLib::TvFontRenderer& renderer) { renderer.setMonospaceWidth(14); },
                       [](TestFont&, FontLib::TvFontRenderer& renderer) { renderer.setMonospace(true); },
                       true},
        KeptLayoutCase{"MonospaceWidth", u"A<#1,0,0,1:COLOR>B\t<#Sign:ICON>W\nC",
                       [](FontLib::TvFontRenderer& renderer) {
                           renderer.setMonospace(true);
                           renderer.setMonospaceWidth(14);
                       },
                       [](TestFont&, FontLib::TvFontRenderer& renderer) { renderer.setMonospaceWidth(16); },
                       true},
        KeptLayoutCase{"TabParameter", u"A<#1,0,0,1:COLOR>B\t<#Sign:ICON>W\nC", nullptr,
                       [](TestFont&, FontLib::TvFontRenderer& renderer) { renderer.setTabParameter(1); },
                       true},
        KeptLayoutCase{"AnIconRegisteredAnew", u"A<#1,0,0,1:COLOR>B\t<#Sign:ICON>W\nC", nullptr,
                       [](TestFont&, FontLib::TvFontRenderer& renderer) {
                           static Fake::FakeTexture other{u"other icon"};
                           renderer.addTextureTag(u"Sign", FontLib::TvTextureTagObject(&other, nullptr));
                       },
                       true}),
    [](const testing::TestParamInfo<KeptLayoutCase>& info) { return std::string(info.param.name); });

// A text that reads its arguments (a placeholder, a numbered tag) is laid out each time, as
// their values may have changed; one that reads none is kept whatever arguments come with it
// (a window passes its palette with every text).
TEST_F(FontRendererTest, OnlyATextThatReadsItsArgumentsIsLaidOutEachTime) {
    const struct {
        const char16_t* text;
        bool reads;
    } cases[] = {
        {u"<0:COLOR>A", true}, {u"A{0}", true}, {u"<#1,0,0,1:COLOR>A</COLOR>", false}, {u"A<B>", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        FontLib::TvFontRenderer kept(&renderer, font);
        TvMarkupArguments args{kRed, std::u16string(u"B")};
        kept.drawText(c.text, &args);
        args = {kWhite, std::u16string(u"C")};
        renderer.sprite.calls.clear();
        kept.drawText(c.text, &args);
        EXPECT_EQ(kept.getLayoutCount(), c.reads ? 2u : 1u);
        Fake::FakeRenderer freshRenderer;
        FontLib::TvFontRenderer fresh(&freshRenderer, font);
        fresh.drawText(c.text, &args);
        EXPECT_EQ(renderer.sprite.calls, freshRenderer.sprite.calls);
    }
}

// A window with more texts than are kept still draws each of them right.
TEST_F(FontRendererTest, MoreTextsThanAreKeptEachDrawRight) {
    for (int round = 0; round < 3; ++round) {
        for (char16_t c = u'A'; c < u'A' + 20; ++c) {
            renderer.sprite.calls.clear();
            text.drawText(std::u16string(1, c));
            ASSERT_EQ(drawnText(), std::u16string(1, c));
        }
    }
}

} // namespace
