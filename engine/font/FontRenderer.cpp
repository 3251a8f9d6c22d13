/*
 * Lays out text into placed glyphs and icons and draws them through the renderer's sprite.
 * drawText() and drawTextAt() share drawMarkedUp(), which expands placeholders, lets layout() walk
 * the text with a pen and passes the result to drawPlaced(). On the way applyTag() changes the
 * colour, the pen offset or the pending icon in members that layout() then picks up. Layouts that
 * do not read arguments are kept and reused while text, place, font and spacing match.
 * renderText() goes past markup and kept layouts but shares the glyph list.
 */
#include "engine/font/FontRenderer.h"

namespace Tavrin::FontLib {
namespace {

constexpr char16_t kSpace = u' ';
constexpr char16_t kIdeographicSpace = u'\u3000';
constexpr char16_t kTab = u'\t';
constexpr char16_t kLineFeed = u'\n';

// "r,g,b,a" read as "%f,%f,%f,%f"; components the text does not give stay at full intensity.
Graphics::TvColor parseColorLiteral(std::u16string_view text) {
    Graphics::TvColor color;
    float* components[] = {&color.r, &color.g, &color.b, &color.a};
    std::size_t pos = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        if (k > 0) {
            // A missing comma ends the literal: "1,0.5" sets r and g and leaves b and a as they
            // are.
            if (pos >= text.size() || text[pos] != u',') {
                break;
            }
            ++pos;
        }
        const std::size_t used = parseLeadingFloat(text.substr(pos), *components[k]);
        if (used == 0) {
            break;
        }
        pos += used;
    }
    return color;
}

// Whether laying out the text may read its arguments: a placeholder ("{n}") or a numbered tag
// ("<n:NAME>") may start in it.
bool readsArguments(std::u16string_view text) {
    // Answering true too often only costs a new layout, while a wrong false would keep showing old
    // argument values.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'{' ||
            (text[i] == u'<' && i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9')) {
            return true;
        }
    }
    return false;
}

} // namespace

TvFontRenderer::TvFontRenderer(Graphics::ITavrinRenderer* renderer, std::shared_ptr<TvFont> font)
    : m_renderer(renderer), m_font(std::move(font)) {}

TvFontRenderer::~TvFontRenderer() = default;

void TvFontRenderer::addTextureTag(const std::u16string& name, const std::any& value) {
    m_textureTags.insert(name, value);
    m_laidOut.clear(); // texts may show the icon, and the kept ones point into the tags
    // The list fills from empty again, so replacement starts over at its first entry.
    m_nextLaidOut = 0;
}

void TvFontRenderer::update(float) {}

// The unit for icon widths and OFFSET steps: the whole cell in monospace mode (advance 20 and
// spacing 2 give 22), else the font size.
float TvFontRenderer::em() const {
    if (m_monospace) {
        return m_fixedAdvance + m_letterSpacing;
    }
    return m_font ? static_cast<float>(m_font->getSize()) : 0.0f;
}

float TvFontRenderer::advanceOf(char16_t c, const TvCharDesc* glyph) const {
    // Columns up to the next multiple of four, from 1 to 4: with a parameter of 0, column 5 gives
    // 4 - 1 = 3, and a column already on a multiple gives 4.
    const uint32_t tabColumns = 4 - ((m_column + static_cast<uint32_t>(m_tabParameter)) % 4);
    if (m_monospace) {
        switch (c) {
        case kSpace:
            // Only the plain space is half a cell; the ideographic one falls to the default and
            // takes a whole cell.
            return (m_fixedAdvance + m_letterSpacing) / 2.0f;
        case kTab:
            // The spacing is added once, not per column: 3 columns at advance 20 and spacing 2
            // give 30 + 2 = 32.
            return static_cast<float>(tabColumns) * m_fixedAdvance / 2.0f + m_letterSpacing;
        default:
            return m_fixedAdvance + m_letterSpacing;
        }
    }
    // The font is not tested here; callers have to make sure there is one.
    const float size = static_cast<float>(m_font->getSize());
    switch (c) {
    case kSpace:
        return size / 2.0f;
    case kIdeographicSpace:
        return size;
    case kTab:
        return static_cast<float>(tabColumns) * size / 2.0f;
    default:
        return glyph != nullptr ? m_letterSpacing + glyph->xAdvance : 0.0f;
    }
}

float TvFontRenderer::getCharWidth(uint32_t character) const {
    if (!m_font) {
        return 0.0f;
    }
    const auto code = static_cast<char16_t>(character & 0xFFFFu);
    const TvCharDesc* glyph = m_font->findChar(code);
    return glyph != nullptr ? advanceOf(code, glyph) : 0.0f;
}

// A plain sum over the characters: tags are measured as the characters they are written with, and
// m_column does not move along the text.
float TvFontRenderer::getTextWidth(std::u16string_view text) const {
    float width = 0.0f;
    for (const char16_t c : text) {
        width += getCharWidth(c);
    }
    return width;
}

void TvFontRenderer::drawText(std::u16string_view text, const TvMarkupArguments* arguments) {
    drawMarkedUp(text, arguments, m_x, m_y);
}

void TvFontRenderer::drawTextAt(std::u16string_view text, float x, float y) {
    drawMarkedUp(text, nullptr, x, y);
}

void TvFontRenderer::drawMarkedUp(std::u16string_view text, const TvMarkupArguments* arguments, float x,
                                  float y) {
    Graphics::ITavrinSprite* sprite = m_renderer != nullptr ? m_renderer->getSprite() : nullptr;
    if (sprite == nullptr || !m_font) {
        return;
    }
    // A text is laid out alike as long as its text, place, font and spacing stay, unless it
    // reads its arguments (a window's texts come with a palette most never use): their values
    // may have changed, and it is laid out each time.
    const bool keep = arguments == nullptr || arguments->empty() || !readsArguments(text);
    const LaidOutText* laidOut = keep ? findLaidOut(text, x, y) : nullptr;
    if (laidOut != nullptr) {
        // A reused layout has to leave the same state behind as a fresh one, so the end values are
        // restored with it.
        m_column = laidOut->column;
        m_currentColor = laidOut->color;
        m_penOffset = laidOut->penOffset;
    } else {
        ++m_layoutCount;
        // Each text starts white, at column 0 and with no open tags; a COLOR left unclosed does
        // not reach the next text.
        m_colorStack.clear();
        m_column = 0;
        m_currentColor = Graphics::TvColor{1.0f, 1.0f, 1.0f, 1.0f};
        m_pendingIcon = nullptr;
        m_pendingIconAdvance = 0.0f;
        m_penOffset = 0.0f;
        m_glyphs.clear();
        // The layout sees the text as expandPlaceholders() returns it, so tags that come in with a
        // placeholder are applied as well.
        layout(expandPlaceholders(text, arguments), arguments, x, y, true, m_glyphs);
        if (keep) {
            laidOut = &keepLaidOut(text, x, y);
        }
    }
    // The glyphs of a string are one locked batch: they draw and call nothing else.
    Graphics::TvSpriteBatchLock batch(sprite);
    // Alpha-blended glyphs; each glyph and icon sets the markup's current colour before it is
    // drawn. The blend modes and the last colour stay set for what is drawn next.
    sprite->setTextureBlendMode(Graphics::TvTextureBlendModes::eAlphaBlend);
    sprite->setDiffuseBlendMode(Graphics::TvTextureBlendModes::eModulate);
    // A text that cannot be kept has no entry, and its glyphs come straight from the working list.
    drawPlaced(*sprite, laidOut != nullptr ? laidOut->glyphs : m_glyphs, true);
    sprite->flush();
}

TvFontRenderer::LaidOutText* TvFontRenderer::findLaidOut(std::u16string_view text, float x, float y) {
    for (LaidOutText& kept : m_laidOut) {
        // Coordinates are compared exactly, so a moving text is laid out again at each new place.
        // The revision catches a font reloaded at the same address. The text comes last, after the
        // cheap tests.
        if (kept.x == x && kept.y == y && kept.font == m_font.get() &&
            kept.fontRevision == m_font->getRevision() && kept.monospace == m_monospace &&
            kept.fixedAdvance == m_fixedAdvance && kept.letterSpacing == m_letterSpacing &&
            kept.tabParameter == m_tabParameter && kept.text == text) {
            return &kept;
        }
    }
    return nullptr;
}

TvFontRenderer::LaidOutText& TvFontRenderer::keepLaidOut(std::u16string_view text, float x, float y) {
    LaidOutText* kept = nullptr;
    if (m_laidOut.size() < kLaidOutKept) {
        kept = &m_laidOut.emplace_back();
    } else {
        // Once the list is full its oldest entry is overwritten, however recently it was drawn,
        // and the index wraps to 0 after the last one.
        kept = &m_laidOut[m_nextLaidOut];
        m_nextLaidOut = (m_nextLaidOut + 1) % kLaidOutKept;
    }
    // It matches nothing until it is whole (an allocation may fail half way).
    kept->font = nullptr;
    kept->text.assign(text);
    // Copied, not moved, so the working list and a reused entry can both keep their storage for
    // later texts.
    kept->glyphs.assign(m_glyphs.begin(), m_glyphs.end());
    kept->column = m_column;
    kept->color = m_currentColor;
    kept->penOffset = m_penOffset;
    kept->x = x;
    kept->y = y;
    // Set after the last step that can fail; what follows only copies plain values.
    kept->font = m_font.get();
    kept->fontRevision = m_font->getRevision();
    kept->monospace = m_monospace;
    kept->fixedAdvance = m_fixedAdvance;
    kept->letterSpacing = m_letterSpacing;
    kept->tabParameter = m_tabParameter;
    return *kept;
}

// Draws the text literally: a '<' is a character like others, and neither colour nor blend modes
// are set, so those the sprite already has apply.
void TvFontRenderer::renderText(std::u16string_view text, float x, float y) {
    Graphics::ITavrinSprite* sprite = m_renderer != nullptr ? m_renderer->getSprite() : nullptr;
    if (sprite == nullptr || !m_font) {
        return;
    }
    // Tabs are measured from the column, so it must not carry over from an earlier text.
    m_column = 0;
    m_glyphs.clear();
    layout(text, nullptr, x, y, false, m_glyphs);
    Graphics::TvSpriteBatchLock batch(sprite);
    drawPlaced(*sprite, m_glyphs, false);
}

void TvFontRenderer::drawPlaced(Graphics::ITavrinSprite& sprite, const std::vector<PlacedGlyph>& glyphs,
                                bool markup) const {
    // A glyph whose page is out of range or not loaded is passed over; the layout has already
    // moved the pen for it, so the rest keeps its place.
    for (const PlacedGlyph& glyph : glyphs) {
        if (glyph.isIcon || markup) {
            sprite.setDiffuseColor(glyph.color);
        }
        if (glyph.isIcon) {
            sprite.draw(glyph.icon, glyph.dst, glyph.hasSource ? &glyph.src : nullptr);
        } else if (Graphics::ITavrinTexture* page = m_font->getPage(glyph.page)) {
            sprite.draw(page, glyph.dst, &glyph.src);
        }
    }
}

// Walks the text once, moving a pen from (x, y). Glyphs are appended, so callers empty the list
// first.
void TvFontRenderer::layout(std::u16string_view text, const TvMarkupArguments* arguments, float x, float y,
                            bool markup, std::vector<PlacedGlyph>& glyphs) {
    const float startX = x;
    float penX = x;
    float penY = y;
    const float size = static_cast<float>(m_font->getSize());

    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        TvMarkupTag tag;
        // A '<' that starts no readable tag, or one that applyTag() refuses, falls through and is
        // handled as an ordinary character.
        if (markup && c == u'<' && parseMarkupTag(text, i, arguments, tag)) {
            // Tags work on the distance from the line start, so the pen is handed over in that
            // form and read back: POSX 100 in a text starting at 40 puts it at 140.
            m_penOffset = penX - startX;
            if (applyTag(tag)) {
                penX = startX + m_penOffset;
                i += tag.length;
                // applyTag() only notes the icon; it is placed here, where pen and line are known.
                if (m_pendingIcon != nullptr) {
                    const float iconTop = penY + static_cast<float>(m_font->getLineTop());
                    PlacedGlyph& icon = glyphs.emplace_back();
                    icon.isIcon = true;
                    icon.icon = m_pendingIcon->getTexture();
                    // The height is the font size and the width the icon's advance: outside
                    // monospace mode, HICON at size 24 is 12 wide and 24 high.
                    icon.dst =
                        Primitive::TvRectangle{penX, iconTop, penX + m_pendingIconAdvance, iconTop + size};
                    icon.hasSource = m_pendingIcon->getRectangle() != nullptr;
                    if (icon.hasSource) {
                        icon.src = *m_pendingIcon->getRectangle();
                    }
                    icon.color = m_currentColor;
                    m_pendingIcon = nullptr;
                    ++m_column;
                    penX += m_pendingIconAdvance;
                }
                continue;
            }
        }
        // Stepped before the switch, since its branches continue the loop directly and would
        // otherwise meet the same character again.
        ++i;
        switch (c) {
        case kSpace:
        case kIdeographicSpace:
            penX += advanceOf(c, nullptr);
            ++m_column;
            continue;
        case kTab:
            penX += advanceOf(c, nullptr);
            m_column = (m_column + static_cast<uint32_t>(m_tabParameter)) % 4;
            continue;
        case kLineFeed:
            // Back to where the text began, whatever POSX or OFFSET did on the line above.
            penX = startX;
            penY += static_cast<float>(m_font->getLineHeight());
            m_column = 0;
            continue;
        default:
            break;
        }
        const TvCharDesc* glyph = m_font->findChar(c);
        if (glyph == nullptr) {
            // A character without a glyph leaves a gap of one font size and does not count as a
            // column.
            penX += size;
            continue;
        }
        const float left = penX + glyph->xOffset;
        const float top = penY + glyph->yOffset;
        PlacedGlyph& placed = glyphs.emplace_back();
        placed.page = glyph->page;
        // The target has the size of the source, one texel to a pixel: pen 100, offset 2 and edges
        // 10 and 30 give 102 to 122.
        placed.dst = Primitive::TvRectangle{left, top, left + (glyph->right - glyph->left),
                                            top + (glyph->bottom - glyph->top)};
        placed.src = Primitive::TvRectangle{glyph->left, glyph->top, glyph->right, glyph->bottom};
        placed.color = m_currentColor;
        penX += advanceOf(c, glyph);
        ++m_column;
    }
}

// False means an argument of the wrong type, and is returned before anything has changed, so
// layout() can go on with the tag as text. Unknown names give true and disappear from the output.
bool TvFontRenderer::applyTag(const TvMarkupTag& tag) {
    const std::u16string& name = tag.name;
    if (name == u"COLOR") {
        Graphics::TvColor color;
        if (tag.argument != nullptr) {
            const auto* value = std::any_cast<Graphics::TvColor>(tag.argument);
            if (value == nullptr) {
                return false;
            }
            color = *value;
        } else {
            color = parseColorLiteral(tag.literal);
        }
        // The old colour is stacked so that nested tags unwind: after white, red and blue, two
        // closing tags give red, then white.
        m_colorStack.emplace_back(m_currentColor);
        m_currentColor = color;
    } else if (name == u"/COLOR") {
        // A closing tag without an opening one is swallowed and changes nothing.
        if (!m_colorStack.empty()) {
            if (const auto* previous = std::any_cast<Graphics::TvColor>(&m_colorStack.back())) {
                m_currentColor = *previous;
            }
            m_colorStack.pop_back();
        }
    } else if (name == u"ICON" || name == u"HICON") {
        std::u16string iconName = tag.literal;
        if (tag.argument != nullptr && !argumentAsWideString(*tag.argument, iconName)) {
            return false;
        }
        const std::any* registered = m_textureTags.find(iconName);
        const auto* icon = registered != nullptr ? std::any_cast<TvTextureTagObject>(registered) : nullptr;
        // A name that is not registered still counts as handled: the tag vanishes and no space is
        // left for it.
        if (icon != nullptr) {
            m_pendingIcon = icon;
            m_pendingIconAdvance = name == u"ICON" ? em() : em() / 2.0f;
        }
    } else if (name == u"POSX") {
        float offset = 0.0f;
        if (tag.argument != nullptr) {
            // any_cast matches the exact type, so an int or a double is refused here.
            const auto* value = std::any_cast<float>(tag.argument);
            if (value == nullptr) {
                return false;
            }
            offset = *value;
        } else {
            parseLeadingFloat(tag.literal, offset);
        }
        m_penOffset = offset;
    } else if (name == u"OFFSET") {
        long steps = 0;
        if (tag.argument != nullptr) {
            // long and int are tried in turn because any_cast does not convert between them.
            if (const auto* asLong = std::any_cast<long>(tag.argument)) {
                steps = *asLong;
            } else if (const auto* asInt = std::any_cast<int>(tag.argument)) {
                steps = *asInt;
            } else {
                return false;
            }
        } else {
            parseLeadingInteger(tag.literal, steps);
        }
        // Relative to the pen and in half ems, with negative steps going left: 3 steps at an em of
        // 24 add 36.
        m_penOffset += static_cast<float>(steps) * em() / 2.0f;
    }
    return true;
}

} // namespace Tavrin::FontLib
