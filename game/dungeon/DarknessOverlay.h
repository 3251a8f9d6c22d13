#pragma once

#include "engine/graphics/TavrinGraphics.h"

#include <cstdint>
#include <string>

namespace Fenmoor::Actor {
class CActor;
}

namespace Fenmoor::Dungeon {

class CDungeon;
class CMap;
class CMapRenderer;

// The dark picture over a dark floor with a rectangular light window cut out of it: the window
// covers the player's room while he stands in one and shrinks to his cell in a corridor,
// sliding and growing with an eased transition. Held by the map renderer; game thread only.
class CDarknessOverlay {
public:
    struct CVector {
        float x = 0.0f;
        float y = 0.0f;
        friend bool operator==(const CVector&, const CVector&) = default;
    };
    enum ETransition : int32_t { Transition_None = 0, Transition_Enter = 1, Transition_Leave = 2 };
    enum EMode : int32_t { Mode_Room = 0, Mode_Corridor = 1 };

    // The picture's nine regions, left to right and top to bottom; region 4 is the hole and is
    // never drawn.
    static constexpr float kSlices[9][4] = {
        {0, 0, 400, 300},   {400, 0, 100, 300},   {500, 0, 400, 300},
        {0, 300, 400, 100}, {400, 300, 100, 100}, {500, 300, 400, 100},
        {0, 400, 400, 300}, {400, 400, 100, 300}, {500, 400, 400, 300},
    };
    static constexpr uint32_t kDrawPriority = 8000000;

    CDarknessOverlay() = default;
    CDarknessOverlay(const CDarknessOverlay&) = delete;
    CDarknessOverlay& operator=(const CDarknessOverlay&) = delete;

    // Remembers the renderer and loads the picture (none when it cannot be loaded).
    void initialize(CMapRenderer* renderer, const std::u16string& imagePath);
    // Takes the floor from the renderer's dungeon, clears every value and shows the final window
    // for the player's place at once.
    void reset();

    // Grows the window over the player's room. Unless forced: nothing when he stands in no
    // room, the window already shows a room or the floor is not dark. A deferred call goes
    // through only while a deferred leave is pending; a plain one only while none is.
    void enterRoom(bool force, bool deferred);
    // Shrinks the window to the player's cell. Unless forced: nothing when he stands in a room,
    // the window already shows a corridor or the floor is not dark. A deferred call while one
    // is pending does nothing; otherwise a deferred call starts the shrinking and leaves the
    // leave pending until the next deferred enter.
    void leaveRoom(bool force, bool deferred);
    // Ends a running transition at once.
    void applyDarkness();
    // The move action's scroll step for this frame.
    void setMoveDelta(float dx, float dy);
    // The player's final pixel position after a step: the window's centre follows it.
    void setLightPosition(float x, float y);

    // The frame step: the transition, the corridor window following the player, the map's
    // origin on screen.
    void update(float frameTime);
    // Draws the eight slices around the window (a render-queue callback).
    void draw();

    // Set by Map.Renderer.setDarkness: the overlay draws on a floor that is not dark until an
    // entering transition ends.
    bool isDarknessRequested() const { return m_darknessRequest != 0; }
    void setDarknessRequested(bool requested) { m_darknessRequest = requested ? 1 : 0; }

    // The transition's length for the player now: S / speed / 60 seconds, ten times shorter
    // while the dash flag is set.
    float getTransitionDuration() const;

    ETransition getTransition() const { return m_transition; }
    EMode getMode() const { return m_mode; }
    bool isLeavePending() const { return m_pendingLeave != 0; }
    CVector getCurrentCentre() const { return m_currentCentre; }
    CVector getTargetCentre() const { return m_targetCentre; }
    CVector getStartCentre() const { return m_startCentre; }
    CVector getCurrentSize() const { return m_currentSize; }
    CVector getTargetSize() const { return m_targetSize; }
    CVector getMapOrigin() const { return m_mapOrigin; }
    float getElapsed() const { return m_elapsed; }
    float getDuration() const { return m_duration; }
    const Tavrin::Graphics::TvTexturePtr& getImage() const { return m_image; }

private:
    bool isDarkFloor() const;
    void finishAndStartTransition();

    Tavrin::Graphics::TvTexturePtr m_image;
    CMapRenderer* m_pRenderer = nullptr;
    CDungeon* m_pDungeon = nullptr;
    CMap* m_pMap = nullptr;
    Actor::CActor* m_pPlayer = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    float m_cellSize = 0.0f;
    CVector m_mapOrigin;
    CVector m_moveDelta;
    CVector m_currentCentre;
    CVector m_startCentre;
    CVector m_targetCentre;
    CVector m_targetSize;
    CVector m_startSize;
    CVector m_currentSize;
    ETransition m_transition = Transition_None;
    EMode m_mode = Mode_Room;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    uint8_t m_follow = 0;
    uint8_t m_hold = 0;
    uint8_t m_pendingLeave = 0;
    uint8_t m_darknessRequest = 0;
};

} // namespace Fenmoor::Dungeon
