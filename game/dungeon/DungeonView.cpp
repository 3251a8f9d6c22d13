/*
 * Connects the dungeon to its two renderers. The map renderer is kept once made, while each floor
 * set-up replaces the minimap renderer. Updating and drawing skip a renderer that does not exist
 * yet.
 */
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MapRenderer.h"
#include "game/dungeon/MiniMapRenderer.h"

namespace Fenmoor::Dungeon {

void CDungeon::createMapRenderer() {
    if (!m_pMapRenderer) {
        m_pMapRenderer = std::make_unique<CMapRenderer>(*this);
    }
}

void CDungeon::setupFloorView() {
    // Without a map renderer the minimap renderer is not made either, so createMapRenderer has to
    // run first.
    if (!m_pMapRenderer) {
        return;
    }
    m_pMapRenderer->reset();
    m_pMapRenderer->setDarkFloor(m_floorData.isDarknessEnabled());
    m_pMapRenderer->resetDarkness();
    m_pMiniMapRenderer = std::make_unique<CMiniMapRenderer>(*this);
}

void CDungeon::updateView(bool miniMap) {
    if (miniMap && m_pMiniMapRenderer) {
        m_pMiniMapRenderer->clearFrameFlags();
    }
    if (m_pMapRenderer) {
        m_pMapRenderer->update();
    }
}

void CDungeon::drawMapView() {
    if (m_pMapRenderer) {
        m_pMapRenderer->draw();
    }
}

void CDungeon::drawMiniMap() {
    if (m_pMiniMapRenderer && m_floorData.isMiniMapShown()) {
        // Offsets are passed at each draw, so a change in the floor data shows at the next one.
        m_pMiniMapRenderer->setOffset(m_floorData.miniMapOffsetX, m_floorData.miniMapOffsetY);
        m_pMiniMapRenderer->draw();
    }
}

} // namespace Fenmoor::Dungeon
