/*
 * Draws debug captions with a font that is built on a sprite, both made by create and dropped by
 * release.
 */
#include "game/scene/DebugText.h"

#include "game/core/manager/GameManager.h"

namespace Fenmoor::Scene {

bool CDebugText::create(int32_t height) {
    // Releasing first lets create be called again on the same object, as a device reset does.
    release();
    Tavrin::Graphics::ITavrinRenderer* renderer = CGameManager::getInstance()->getRenderer();
    if (renderer == nullptr || !m_sprite.create(renderer->getGraphicsDevice())) {
        return false;
    }
    Tavrin::Graphics::TvDXFontDesc desc;
    desc.height = height;
    if (!m_font.create(&m_sprite, &desc)) {
        // isCreated asks the font alone, so a sprite kept here would be held while the object
        // counts as not created.
        m_sprite.release();
        return false;
    }
    return true;
}

void CDebugText::release() {
    // The font goes first because it was created on the sprite.
    m_font.release();
    m_sprite.release();
}

void CDebugText::begin() {
    if (isCreated()) {
        m_sprite.begin();
    }
}

void CDebugText::end() {
    if (isCreated()) {
        m_sprite.end();
    }
}

void CDebugText::draw(int32_t x, int32_t y, const std::u16string& text, uint32_t argb) {
    if (isCreated()) {
        m_font.drawText(x, y, text, argb);
    }
}

void CDebugText::drawLines(const std::vector<CDebugTextLine>& lines) {
    begin();
    for (const CDebugTextLine& line : lines) {
        draw(line.x, line.y, line.text, line.argb);
    }
    end();
}

} // namespace Fenmoor::Scene
