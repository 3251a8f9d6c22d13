#pragma once

#include "game/dungeon/DarknessOverlay.h"
#include "game/dungeon/Point.h"

#include <cstdint>

namespace Fenmoor::Actor {
class CActor;
}

namespace Fenmoor::Dungeon {

class CChipInfo;
class CDungeon;
class CMap;
class CMapCell;

// Draws the current floor: the map's chip layers around the focus actor, wall and water edges
// from quarter pieces, and every visible cell object with lower rows in front, all queued in
// the game manager's render queue. Owns the camera (view origin, offsets, shake) and the
// darkness overlay. The dungeon makes one for its life; game thread only, except that floor
// set-up resets it on the dungeon loader while nothing draws it.
class CMapRenderer {
public:
    struct CVector {
        float x = 0.0f;
        float y = 0.0f;
        friend bool operator==(const CVector&, const CVector&) = default;
    };

    // Cells drawn per layer and searched for objects, from the view origin.
    static constexpr int32_t kChipColumns = 15;
    static constexpr int32_t kChipRows = 13;
    static constexpr int32_t kObjectColumns = 12;
    static constexpr int32_t kObjectRows = 10;
    // The render-queue priorities the renderer uses.
    static constexpr int32_t kAddChipPriority = 7650000;
    static constexpr int32_t kActorPriority = 8500000;
    static constexpr int32_t kItemPriority = 8750000;
    // The renderer's blend modes: alpha for chip layers, additive for the MapAddChip layer.
    static constexpr int32_t kBlendAlpha = 2;
    static constexpr int32_t kBlendAdd = 3;
    // Where the darkness picture lies in the archives.
    static constexpr const char16_t* kShadowImagePath = u"Dungeon/shadow.tga";

    // Zeroes everything, loads the darkness picture, then resets. `dungeon` outlives the
    // renderer.
    explicit CMapRenderer(CDungeon& dungeon);
    CMapRenderer(const CMapRenderer&) = delete;
    CMapRenderer& operator=(const CMapRenderer&) = delete;
    virtual ~CMapRenderer() = default;

    // The camera back at the player with no offsets or shake; dark floor, no other flag. The
    // overlay is reset separately (resetDarkness), once the floor stands.
    void reset();
    void resetDarkness() { m_overlay.reset(); }

    // Once per frame: animation counter, view origin, offsets, shake, every cell's draw
    // position, the cell objects' updates and the overlay.
    void update();
    // Queues the frame: the visible chip layers, the darkness overlay, the cell objects.
    void draw();
    // One chip layer's drawing (a render-queue callback).
    void drawLayer(uint32_t layerIndex, int32_t blendMode);

    // The light window (forwarded to the overlay).
    void enterRoom(bool force, bool deferred) { m_overlay.enterRoom(force, deferred); }
    void leaveRoom(bool force, bool deferred) { m_overlay.leaveRoom(force, deferred); }
    void applyDarkness() { m_overlay.applyDarkness(); }

    // The shake from the next update on: every `interval` updates a random offset in
    // [1, amplitude) per axis, or (not random) the amplitudes halved and reversed until both
    // are below 1.
    void setShake(int32_t interval, float amplitudeX, float amplitudeY, bool random);

    // The frame's origin: base position, offsets and shake, each rounded half up.
    CVector getFrameOrigin() const;

    CDungeon& getDungeon() const { return m_dungeon; }
    CPoint getViewOrigin() const { return m_viewOrigin; }
    CVector getBasePosition() const { return m_basePosition; }
    CVector getDrawOffset() const { return m_drawOffset; }
    void setDrawOffset(CVector offset) { m_drawOffset = offset; }
    CVector getScreenDrawOffset() const { return m_screenDrawOffset; }
    void setScreenDrawOffset(CVector offset) { m_screenDrawOffset = offset; }
    void resetScreenDrawOffset() { m_screenDrawOffset = {}; }
    CVector getShakeOffset() const { return m_shakeOffset; }
    CVector getShakeAmplitude() const { return m_shakeAmplitude; }
    bool isDarkFloor() const { return m_darkFloor != 0; }
    void setDarkFloor(bool dark) { m_darkFloor = dark ? 1 : 0; }
    // Map.Renderer.setDarkness: darkness now (until the next update) and the overlay's request.
    void setDarkness(bool on);
    bool isDarknessNow() const { return m_darknessNow != 0; }
    // Whether the darkness overlay is drawn (unless everything is forced visible): on a dark
    // floor, or while a script's darkness request lasts.
    bool isDarknessInUse() const { return m_darkFloor != 0 || m_overlay.isDarknessRequested(); }
    // The player's Blind condition sets it for the frame; every update clears it.
    bool isBlind() const { return m_blind != 0; }
    void setBlind(bool blind) { m_blind = blind ? 1 : 0; }
    bool isTemporaryBlind() const { return m_temporaryBlind != 0; }
    void setTemporaryBlind(bool blind) { m_temporaryBlind = blind ? 1 : 0; }
    // The actor the view follows; when it is gone the view follows the player.
    Actor::CActor* getFocusActor() const;
    void setFocusActor(Actor::CActor* actor) { m_pFocusActor = actor; }
    bool isForceDrawAll() const { return m_forceDrawAll != 0; }
    void setForceDrawAll(bool on) { m_forceDrawAll = on ? 1 : 0; }
    uint32_t getAnimationFrame() const { return m_animationFrame; }
    CDarknessOverlay& getOverlay() { return m_overlay; }
    const CDarknessOverlay& getOverlay() const { return m_overlay; }

private:
    void updateShake();
    void queueCellObjects();
    bool isObjectCellShown(const CMapCell& cell, CPoint point, const Actor::CActor* focus) const;
    bool isWallType(uint32_t cellType) const;
    // The four quarter pieces of an edge cell (or of solid wall outside the map).
    void drawEdges(Tavrin::Graphics::ITavrinSprite& sprite, const CMap& map, CPoint point, float sx, float sy,
                   Tavrin::Graphics::ITavrinTexture* texture, bool water, uint32_t layerIndex) const;

    CDungeon& m_dungeon;
    CPoint m_viewOrigin;
    CVector m_basePosition;
    CVector m_drawOffset;
    CVector m_effectiveDrawOffset;
    uint8_t m_darkFloor = 1;
    uint8_t m_darknessNow = 0;
    uint8_t m_blind = 0;
    uint8_t m_temporaryBlind = 0;
    CVector m_screenDrawOffset;
    CVector m_shakeOffset;
    int32_t m_shakeInterval = 0;
    int32_t m_shakeCounter = 0;
    CVector m_shakeAmplitude;
    uint8_t m_randomShake = 0;
    Actor::CActor* m_pFocusActor = nullptr;
    uint8_t m_forceDrawAll = 0;
    uint32_t m_animationFrame = 0;
    uint32_t m_updateCount = 0;
    CDarknessOverlay m_overlay;
};

} // namespace Fenmoor::Dungeon
