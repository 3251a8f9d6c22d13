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

} // namespace

TvFontRenderer::TvFontRenderer(Graphics::ITavrinRenderer* renderer, std::shared_ptr<TvFont> font)
    : m_renderer(renderer), m_font(std::move(font)) {}

TvFontRenderer::~TvFontRenderer() = default;

void TvFontRenderer::addTextureTag(const std::u16string& name, const std::any& value) {
    m_textureTags.insert(name, value);
}

void TvFontRenderer::update(float) {}

float TvFontRenderer::em() const {
    if (m_monospace) {
        return m_fixedAdvance + m_letterSpacing;
    }
    return m_font ? static_cast<float>(m_font->getSize()) : 0.0f;
}

float TvFontRenderer::advanceOf(char16_t c, const TvCharDesc* glyph) const {
    const uint32_t tabColumns = 4 - ((m_column + static_cast<uint32_t>(m_tabParameter)) % 4);
    if (m_monospace) {
        switch (c) {
        case kSpace:
            return (m_fixedAdvance + m_letterSpacing) / 2.0f;
        case kTab:
            return static_cast<float>(tabColumns) * m_fixedAdvance / 2.0f + m_letterSpacing;
        default:
            return m_fixedAdvance + m_letterSpacing;
        }
    }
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
    m_colorStack.clear();
    m_column = 0;
    m_currentColor = Graphics::TvColor{1.0f, 1.0f, 1.0f, 1.0f};
    m_pendingIcon = nullptr;
    m_pendingIconAdvance = 0.0f;
    m_penOffset = 0.0f;
    const std::u16string expanded = expandPlaceholders(text, arguments);
    // The glyphs of a string are one locked batch: they draw and call nothing else.
    Graphics::TvSpriteBatchLock batch(sprite);
    // Alpha-blended glyphs; each glyph and icon sets the markup's current colour before it is
    // drawn. The blend modes and the last colour stay set for what is drawn next.
    sprite->setTextureBlendMode(Graphics::TvTextureBlendModes::eAlphaBlend);
    sprite->setDiffuseBlendMode(Graphics::TvTextureBlendModes::eModulate);
    layout(*sprite, expanded, arguments, x, y, true);
    sprite->flush();
}

void TvFontRenderer::renderText(std::u16string_view text, float x, float y) {
    Graphics::ITavrinSprite* sprite = m_renderer != nullptr ? m_renderer->getSprite() : nullptr;
    if (sprite == nullptr || !m_font) {
        return;
    }
    m_column = 0;
    Graphics::TvSpriteBatchLock batch(sprite);
    layout(*sprite, text, nullptr, x, y, false);
}

void TvFontRenderer::layout(Graphics::ITavrinSprite& sprite, std::u16string_view text,
                            const TvMarkupArguments* arguments, float x, float y, bool markup) {
    const float startX = x;
    float penX = x;
    float penY = y;
    const float size = static_cast<float>(m_font->getSize());
    bool havePage = false;
    uint32_t lastPage = 0;
    Graphics::ITavrinTexture* pageTexture = nullptr;

    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        TvMarkupTag tag;
        if (markup && c == u'<' && parseMarkupTag(text, i, arguments, tag)) {
            m_penOffset = penX - startX;
            if (applyTag(tag)) {
                penX = startX + m_penOffset;
                i += tag.length;
                if (m_pendingIcon != nullptr) {
                    const float iconTop = penY + static_cast<float>(m_font->getLineTop());
                    const Primitive::TvRectangle dst{penX, iconTop, penX + m_pendingIconAdvance,
                                                     iconTop + size};
                    sprite.setDiffuseColor(m_currentColor);
                    sprite.draw(m_pendingIcon->getTexture(), dst, m_pendingIcon->getRectangle().get());
                    m_pendingIcon = nullptr;
                    ++m_column;
                    penX += m_pendingIconAdvance;
                    havePage = false; // the icon replaced the texture in use
                }
                continue;
            }
        }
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
            penX = startX;
            penY += static_cast<float>(m_font->getLineHeight());
            m_column = 0;
            continue;
        default:
            break;
        }
        const TvCharDesc* glyph = m_font->findChar(c);
        if (glyph == nullptr) {
            penX += size;
            continue;
        }
        if (!havePage || glyph->page != lastPage) {
            pageTexture = m_font->getPage(glyph->page);
            lastPage = glyph->page;
            havePage = true;
        }
        if (markup) {
            sprite.setDiffuseColor(m_currentColor);
        }
        const float left = penX + glyph->xOffset;
        const float top = penY + glyph->yOffset;
        const Primitive::TvRectangle dst{left, top, left + (glyph->right - glyph->left),
                                         top + (glyph->bottom - glyph->top)};
        const Primitive::TvRectangle src{glyph->left, glyph->top, glyph->right, glyph->bottom};
        if (pageTexture != nullptr) {
            sprite.draw(pageTexture, dst, &src);
        }
        penX += advanceOf(c, glyph);
        ++m_column;
    }
}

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
        m_colorStack.emplace_back(m_currentColor);
        m_currentColor = color;
    } else if (name == u"/COLOR") {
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
        if (icon != nullptr) {
            m_pendingIcon = icon;
            m_pendingIconAdvance = name == u"ICON" ? em() : em() / 2.0f;
        }
    } else if (name == u"POSX") {
        float offset = 0.0f;
        if (tag.argument != nullptr) {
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
        m_penOffset += static_cast<float>(steps) * em() / 2.0f;
    }
    return true;
}

} // namespace Tavrin::FontLib
