#pragma once

#include "engine/graphics/TavrinGraphics.h"

#include <cstdint>

namespace Fenmoor::Dungeon {

class CDungeon;
class CMapCell;

// The minimap: the whole floor at 10 pixels a cell over the middle of the screen, the cells
// the player has explored and symbols for the actors and items he can see. Floor set-up and
// floor loading make one after the map exists; game thread only from then on.
class CMiniMapRenderer {
public:
    static constexpr int32_t kCellPixels = 10;
    static constexpr int32_t kDrawPriority = 7500000; // MiniMap
    static constexpr int32_t kVeilPriority = 7525000; // UnderMiniMap, behind the minimap
    static constexpr int32_t kHiddenFloorType = 2;
    static constexpr const char16_t* kImagePath = u"Dungeon/MapChip/MiniMap.png";
    // The tiles of the picture: an explored cell, then the symbols.
    enum ESymbol : int32_t {
        Symbol_None = 0,
        Symbol_Player = 1,
        Symbol_Other = 2,
        Symbol_Enemy = 3,
        Symbol_Item = 4,
        Symbol_SpecialItem = 5,
        Symbol_MarkedItem = 6,
    };

    // No picture, then setup. `dungeon` outlives the minimap.
    explicit CMiniMapRenderer(CDungeon& dungeon);
    CMiniMapRenderer(const CMiniMapRenderer&) = delete;
    CMiniMapRenderer& operator=(const CMiniMapRenderer&) = delete;
    virtual ~CMiniMapRenderer() = default;

    // Centres the map of this moment on the window's client area, clears the offset, the veil
    // and the see-through flags and loads the picture again (none when it cannot be loaded).
    void setup();
    // The show and force-hide flags, cleared every frame by the floor and event states.
    void clearFrameFlags();
    // Queues the minimap (and the veil under it while the veil is on), unless the floor type
    // hides it.
    void draw();

    // The symbol a cell shows now (Symbol_None for none), before the force-hide flag.
    int32_t getCellSymbol(const CMapCell& cell) const;

    int32_t getPositionX() const { return m_positionX; }
    int32_t getPositionY() const { return m_positionY; }
    void setOffset(float x, float y) {
        m_offsetX = x;
        m_offsetY = y;
    }
    float getOffsetX() const { return m_offsetX; }
    float getOffsetY() const { return m_offsetY; }
    bool isShown() const { return m_show != 0; }
    void setShown(bool shown) { m_show = shown ? 1 : 0; }
    // Map.Renderer.setForceHideAllCellObjectOnMiniMap: no symbol at all.
    bool isForceHidden() const { return m_forceHide != 0; }
    void setForceHidden(bool hidden) { m_forceHide = hidden ? 1 : 0; }
    // Set by the player's input layer while the map key is held.
    bool isVeiled() const { return m_veil != 0; }
    void setVeiled(bool veiled) { m_veil = veiled ? 1 : 0; }
    bool isActorSeeThrough() const { return m_actorSeeThrough != 0; }
    void setActorSeeThrough(bool on) { m_actorSeeThrough = on ? 1 : 0; }
    bool isItemSeeThrough() const { return m_itemSeeThrough != 0; }
    void setItemSeeThrough(bool on) { m_itemSeeThrough = on ? 1 : 0; }
    const Tavrin::Graphics::TvTexturePtr& getImage() const { return m_image; }

private:
    void drawMap();
    void drawVeil();

    CDungeon& m_dungeon;
    Tavrin::Graphics::TvTexturePtr m_image;
    int32_t m_positionX = 0;
    int32_t m_positionY = 0;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    uint8_t m_show = 0;
    uint8_t m_forceHide = 0;
    uint8_t m_veil = 0;
    uint8_t m_actorSeeThrough = 0;
    uint8_t m_itemSeeThrough = 0;
};

} // namespace Fenmoor::Dungeon
