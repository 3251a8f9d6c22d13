/*
 * Lays out and draws text glyph by glyph from the page textures of a built-in bitmap face.
 * Creation picks the face, makes its pages through the sprite's renderer and derives one scale.
 * Drawing and measuring multiply the face's pixel metrics by that scale and advance the pen by the
 * same rules, so they must be changed together. The sprite is held by a plain pointer and is not
 * owned, so it must still exist when text is drawn.
 */
#include "engine/graphics/DXFont.h"

#include <algorithm>

namespace Tavrin::Graphics {

TvDXFont::~TvDXFont() {
    release();
}

bool TvDXFont::create(TvDXSprite* sprite, const TvDXFontDesc* desc) {
    release();
    if (!sprite || !sprite->getDevice()) {
        return false;
    }
    ITavrinRenderer* renderer = sprite->getDevice()->getRenderer();
    ITavrinTextureManager* textures = renderer ? renderer->getTextureManager() : nullptr;
    if (!textures) {
        return false;
    }
    const TvDXFontDesc chosen = desc ? *desc : TvDXFontDesc{};
    const TvDebugFace& face = nearestDebugFace(chosen.height);
    std::vector<TvTexturePtr> pages(face.pageCount);
    for (size_t i = 0; i < face.pageCount; ++i) {
        // Unnamed: each font keeps its own pages, out of the manager's cache.
        if (tvFailed(textures->createTextureFromMemory(pages[i].put(), face.pages[i].png, face.pages[i].size,
                                                       u""))) {
            return false;
        }
    }
    // Members are set only after all pages have loaded, so a failure midway leaves the font in its
    // released state.
    m_desc = chosen;
    m_sprite = sprite;
    m_face = &face;
    m_pages = std::move(pages);
    // A height of 24 takes the 16-pixel face and gives 24 / 16 = 1.5; zero and negative heights
    // count as 1, which keeps the scale positive.
    m_scale = static_cast<float>(std::max(1, chosen.height)) / static_cast<float>(face.size);
    return true;
}

void TvDXFont::release() {
    m_pages.clear();
    m_desc = TvDXFontDesc{};
    m_sprite = nullptr;
    m_face = nullptr;
    m_scale = 1.0f;
}

float TvDXFont::getLineHeight() const {
    return m_face ? static_cast<float>(m_face->lineHeight) * m_scale : 0.0f;
}

float TvDXFont::getTextWidth(std::u16string_view text) const {
    if (m_face == nullptr) {
        return 0.0f;
    }
    const float em = static_cast<float>(m_face->size) * m_scale;
    float widest = 0.0f;
    float pen = 0.0f;
    for (char16_t c : text) {
        if (c == u'\n') {
            pen = 0.0f;
            continue;
        }
        const TvDebugGlyph* glyph = m_face->find(c);
        pen += glyph == nullptr ? em : static_cast<float>(glyph->xAdvance) * m_scale;
        // Updated after each advance, so the last line counts without a closing newline.
        widest = std::max(widest, pen);
    }
    return widest;
}

bool TvDXFont::drawText(int32_t x, int32_t y, const std::u16string& text, uint32_t argb) {
    if (!isCreated() || !m_sprite || !m_sprite->getSprite()) {
        return false;
    }
    ITavrinSprite* sprite = m_sprite->getSprite();
    TvSpriteState coloured;
    coloured.diffuse = unpackColor(argb);
    const TvSpriteStateScope state(sprite, coloured);

    bool ok = true;
    const float lineHeight = getLineHeight();
    const float em = static_cast<float>(m_face->size) * m_scale;
    float penX = static_cast<float>(x), penY = static_cast<float>(y);
    for (char16_t c : text) {
        if (c == u'\n') {
            penX = static_cast<float>(x);
            penY += lineHeight;
            continue;
        }
        const TvDebugGlyph* glyph = m_face->find(c);
        if (glyph == nullptr) {
            penX += em;
            continue;
        }
        // A glyph without area or with a page outside the loaded ones is not drawn, but the pen
        // still advances below, in step with getTextWidth.
        if (glyph->width > 0 && glyph->height > 0 && glyph->page < m_pages.size()) {
            const float sx = glyph->x, sy = glyph->y;
            const TvRectangle src{sx, sy, sx + glyph->width, sy + glyph->height};
            const float left = penX + static_cast<float>(glyph->xOffset) * m_scale;
            const float top = penY + static_cast<float>(glyph->yOffset) * m_scale;
            const TvRectangle dst{left, top, left + static_cast<float>(glyph->width) * m_scale,
                                  top + static_cast<float>(glyph->height) * m_scale};
            // The draw stands before `&& ok` so that one failed glyph does not short-circuit the
            // later ones; the result stays false from then on.
            ok = tvSucceeded(sprite->draw(m_pages[glyph->page].get(), dst, &src)) && ok;
        }
        penX += static_cast<float>(glyph->xAdvance) * m_scale;
    }
    // Flushed while `state` is still in scope, so glyphs waiting in the batch go out before the
    // sprite's former state returns.
    sprite->flush();
    return ok;
}

} // namespace Tavrin::Graphics
