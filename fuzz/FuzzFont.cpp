// Feeds arbitrary bytes to the bitmap-font loader (first byte even) or, as UTF-16 text, to the
// markup renderer (first byte odd), as fonts and texts from outside would arrive.
#include "engine/font/BitmapFont.h"
#include "engine/font/BitmapFontLoader.h"
#include "engine/font/FontRenderer.h"
#include "tests/sprite/FakeGraphics.h"
#include "tests/support/MemoryArchive.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Tavrin;

// The description is the fuzzed bytes; every page opens as an image the fake manager accepts,
// except names holding an 'x', which are missing.
void loadFont(const uint8_t* data, size_t size) {
    auto reader = std::make_shared<Test::MemoryArchive>();
    reader->entries[u"Font\\f\\f.fnt"].assign(data, data + size);
    std::vector<std::u16string> names;
    FontLib::TvBitmapFont probe(nullptr);
    if (FontLib::TvBitmapFontLoader::parseDescription(data, size, probe, names)) {
        for (const std::u16string& name : names) {
            if (!name.empty() && name.find(u'x') == std::u16string::npos) {
                reader->entries[u"Font\\f\\" + name] = {'P', 'N', 'G'};
            }
        }
    }
    Test::FakeRenderer renderer;
    auto loader = std::make_shared<FontLib::TvBitmapFontLoader>(&renderer, reader);
    loader->setDirectory(u"Font");
    auto font = std::make_shared<FontLib::TvBitmapFont>(loader);
    if (font->load(u"f") == FontLib::kFontResultOk) {
        FontLib::TvFontRenderer text(&renderer, font);
        text.drawText(u"Aあ<#1,0,0,1:COLOR>{0}</COLOR>\t\n", nullptr);
    } else if (font->getCharCount() != 0 || font->getPageCount() != 0 || font->getSize() != 0) {
        std::abort(); // a failed load must leave the font empty
    }
}

// The same text through the real software renderer, so far-off or odd positions from markup
// reach the rasteriser too.
void drawWithSoftwareRenderer(const std::u16string& text, size_t size) {
    static Graphics::ITavrinGraphics* graphics =
        Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
    static Graphics::ITavrinRenderer* renderer = [] {
        Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 64;
        parameters.backBufferHeight = 32;
        graphics->initialize(parameters);
        Graphics::ITavrinRenderer* made = nullptr;
        graphics->createRenderer(nullptr, &made);
        return made;
    }();
    static std::shared_ptr<FontLib::TvBitmapFont> font = [] {
        auto made = std::make_shared<FontLib::TvBitmapFont>(nullptr);
        made->setSize(128); // icons one em wide: wide enough to straddle any edge
        made->setLineHeight(20);
        made->resizePages(1);
        Graphics::TvTexturePtr page;
        renderer->getTextureManager()->createDynamicTexture(page.put(), 16, 16);
        made->setPage(0, page);
        for (uint32_t c = 0x20; c < 0x80; ++c) {
            made->setChar(
                c, std::make_shared<FontLib::TvCharDesc>(FontLib::TvCharDesc{0, 0, 8, 16, 0, 0, 9, 0}));
        }
        return made;
    }();
    FontLib::TvFontRenderer text16(renderer, font);
    Graphics::TvTexturePtr icon;
    renderer->getTextureManager()->createDynamicTexture(icon.put(), 4, 4);
    text16.addTextureTag(u"Sign", FontLib::TvTextureTagObject(icon.get(), nullptr));
    renderer->setTextureFilter(size % 2 ? 2 : 1, 1);
    const FontLib::TvMarkupArguments args{std::u16string(u"Sign"), 7, 1.5f, -2L};
    text16.drawText(text, &args);
}

// A font with glyphs for ASCII and kana, an icon, and arguments of every kind the markup uses.
void drawMarkup(const uint8_t* data, size_t size) {
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    Test::FakeRenderer renderer;
    Test::FakeTexture page(u"page");
    Test::FakeTexture icon(u"icon");
    auto font = std::make_shared<FontLib::TvBitmapFont>(nullptr);
    font->setSize(16);
    font->setLineHeight(20);
    font->resizePages(1);
    font->setPage(0, Graphics::TvTexturePtr(&page));
    for (uint32_t c = 0x20; c < 0x80; ++c) {
        font->setChar(
            c, std::make_shared<FontLib::TvCharDesc>(FontLib::TvCharDesc{0, 0, 8, 16, 0, 0, 9, c % 3}));
    }
    font->setChar(0x3042,
                  std::make_shared<FontLib::TvCharDesc>(FontLib::TvCharDesc{0, 0, 16, 16, 0, 0, 16, 0}));
    {
        FontLib::TvFontRenderer renderer16(&renderer, font);
        renderer16.addTextureTag(u"Sign", FontLib::TvTextureTagObject(&icon, nullptr));
        renderer16.addTextureTag(u"Bad", std::any(5));
        const std::u16string name = u"Sign";
        const FontLib::TvMarkupArguments args{std::u16string(u"Sign"),
                                              7,
                                              1.5f,
                                              Graphics::TvColor{1, 0, 0, 1},
                                              -2L,
                                              &name,
                                              static_cast<const std::u16string*>(nullptr),
                                              3u,
                                              std::any()};
        renderer16.setMonospace(size % 3 == 0);
        renderer16.setMonospaceWidth(12);
        renderer16.setTabParameter(static_cast<int32_t>(size) - 7);
        renderer16.drawText(text, &args);
        renderer16.drawText(text, nullptr);
        renderer16.renderText(text, 1, 2);
        renderer16.getTextWidth(text);
    }
    font->clear();
    drawWithSoftwareRenderer(text, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    if ((data[0] & 1) == 0) {
        loadFont(data + 1, size - 1);
    } else {
        drawMarkup(data + 1, size - 1);
    }
    return 0;
}
