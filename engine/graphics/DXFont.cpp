#include "engine/graphics/DXFont.h"

#include "engine/graphics/DebugFont.h"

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
    TvTexturePtr texture;
    if (tvFailed(textures->createDynamicTexture(texture.put(), TvDebugFont::kAtlasWidth,
                                                TvDebugFont::kAtlasHeight))) {
        return false;
    }
    const std::vector<uint32_t> atlas = TvDebugFont::buildAtlas();
    if (tvFailed(texture->update(atlas.data(), TvDebugFont::kAtlasWidth * 4, TvTextureFormats::eA8R8G8B8))) {
        return false;
    }
    const TvDXFontDesc chosen = desc ? *desc : TvDXFontDesc{};
    m_desc = chosen;
    m_sprite = sprite;
    m_texture = std::move(texture);
    m_scale = std::max(1, chosen.height / TvDebugFont::kCellHeight);
    return true;
}

void TvDXFont::release() {
    m_texture.reset();
    m_desc = TvDXFontDesc{};
    m_sprite = nullptr;
    m_scale = 1;
}

int32_t TvDXFont::getCellWidth() const {
    return TvDebugFont::kCellWidth * m_scale;
}

int32_t TvDXFont::getCellHeight() const {
    return TvDebugFont::kCellHeight * m_scale;
}

bool TvDXFont::drawText(int32_t x, int32_t y, const std::u16string& text, uint32_t argb) {
    if (!m_texture || !m_sprite || !m_sprite->getSprite()) {
        return false;
    }
    ITavrinSprite* sprite = m_sprite->getSprite();
    const int32_t previousTextureMode = sprite->getTextureBlendMode();
    const int32_t previousDiffuseMode = sprite->getDiffuseBlendMode();
    TvColor previousColor;
    sprite->getDiffuseColor(previousColor);
    sprite->setTextureBlendMode(TvTextureBlendModes::eAlphaBlend);
    sprite->setDiffuseBlendMode(TvTextureBlendModes::eModulate);
    sprite->setDiffuseColor(unpackColor(argb));

    bool ok = true;
    const float cellW = static_cast<float>(getCellWidth()), cellH = static_cast<float>(getCellHeight());
    float penX = static_cast<float>(x), penY = static_cast<float>(y);
    for (char16_t c : text) {
        if (c == u'\n') {
            penX = static_cast<float>(x);
            penY += cellH;
            continue;
        }
        if (c != u' ') {
            const int glyph = TvDebugFont::glyphIndex(c);
            const float sx = static_cast<float>((glyph % TvDebugFont::kColumns) * TvDebugFont::kCellWidth);
            const float sy = static_cast<float>((glyph / TvDebugFont::kColumns) * TvDebugFont::kCellHeight);
            const TvRectangle src{sx, sy, sx + TvDebugFont::kCellWidth, sy + TvDebugFont::kCellHeight};
            const TvRectangle dst{penX, penY, penX + cellW, penY + cellH};
            ok = tvSucceeded(sprite->draw(m_texture.get(), dst, &src)) && ok;
        }
        penX += cellW;
    }
    sprite->flush();
    sprite->setTextureBlendMode(previousTextureMode);
    sprite->setDiffuseBlendMode(previousDiffuseMode);
    sprite->setDiffuseColor(previousColor);
    return ok;
}

} // namespace Tavrin::Graphics
