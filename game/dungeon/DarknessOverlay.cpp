/*
 * Moves and draws a light window, held as a centre and size in map pixels with start, target and
 * current values. The enter and leave calls set a new target and restart the clock, update eases
 * the current values towards it, and draw lays the picture's slices around the result. reset must
 * run after initialize, since it caches the player and cell size that the targets are built from.
 */
#include "game/dungeon/DarknessOverlay.h"

#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/DashFlag.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/DungeonTexture.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/MapRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Fenmoor::Dungeon {

namespace Graphics = Tavrin::Graphics;

namespace {

constexpr int32_t kConditionQuick = 3;
constexpr int32_t kConditionSlow = 4;
// The window moves 5 pixels a frame, 50 while dashing, at 60 frames a second.
constexpr float kSpeed = 5.0f;
constexpr float kDashSpeed = 50.0f;
constexpr float kFramesPerSecond = 60.0f;

} // namespace

void CDarknessOverlay::initialize(CMapRenderer* renderer, const std::u16string& imagePath) {
    m_pRenderer = renderer;
    m_image = loadDungeonTexture(imagePath);
}

// A change of player or map needs another reset, because the pointer and sizes are cached here
// alone. With no player on a cell, leaveRoom returns early and the window stays at zero size.
void CDarknessOverlay::reset() {
    m_pDungeon = m_pRenderer != nullptr ? &m_pRenderer->getDungeon() : nullptr;
    m_pMap = m_pDungeon != nullptr ? m_pDungeon->getMap().get() : nullptr;
    m_pPlayer = m_pDungeon != nullptr ? m_pDungeon->getPlayer() : nullptr;
    m_width = m_pMap != nullptr ? m_pMap->getWidth() : 0;
    m_height = m_pMap != nullptr ? m_pMap->getHeight() : 0;
    m_cellSize = m_pMap != nullptr ? static_cast<float>(m_pMap->getCellSize()) : 0.0f;
    m_mapOrigin = {};
    m_moveDelta = {};
    m_currentCentre = m_startCentre = m_targetCentre = {};
    m_currentSize = m_startSize = m_targetSize = {};
    m_transition = Transition_None;
    m_mode = Mode_Room;
    m_elapsed = 0.0f;
    m_duration = 0.0f;
    // Cleared before the calls below, because a pending leave makes enterRoom turn away even a
    // forced plain call.
    m_follow = m_hold = m_pendingLeave = 0;
    m_darknessRequest = 0;
    const CMapCell* cell = m_pPlayer != nullptr ? m_pPlayer->getCell() : nullptr;
    if (cell != nullptr && cell->getRoom() != nullptr) {
        enterRoom(true, false);
    } else {
        leaveRoom(true, false);
    }
    m_startCentre = m_currentCentre = m_targetCentre;
    m_startSize = m_currentSize = m_targetSize;
    m_transition = Transition_None;
}

bool CDarknessOverlay::isDarkFloor() const {
    return m_pRenderer != nullptr && m_pRenderer->isDarkFloor();
}

// With 40-pixel cells the normal length is 40 / 5 / 60 = 0.133 seconds; the quick condition halves
// it, the slow one doubles it, and both together cancel out. Callers store the result when a
// transition starts, so a later change of speed leaves a running one alone.
float CDarknessOverlay::getTransitionDuration() const {
    float speed = isDashing() ? kDashSpeed : kSpeed;
    if (m_pPlayer != nullptr) {
        if (m_pPlayer->isCondition(kConditionQuick)) {
            speed *= 2.0f;
        }
        if (m_pPlayer->isCondition(kConditionSlow)) {
            speed /= 2.0f;
        }
    }
    return m_cellSize / speed / kFramesPerSecond;
}

// Jumps to the end of any running transition, so the next one starts from the old target. It must
// run before the caller writes new targets.
void CDarknessOverlay::finishAndStartTransition() {
    m_currentCentre = m_targetCentre;
    m_currentSize = m_targetSize;
    m_startCentre = m_currentCentre;
    m_startSize = m_currentSize;
}

void CDarknessOverlay::enterRoom(bool force, bool deferred) {
    const CMapCell* cell = m_pPlayer != nullptr ? m_pPlayer->getCell() : nullptr;
    const CRoom* room = cell != nullptr ? cell->getRoom() : nullptr;
    if (!force && (room == nullptr || m_mode == Mode_Room || !isDarkFloor())) {
        return;
    }
    if (deferred ? m_pendingLeave == 0 : m_pendingLeave != 0) {
        return;
    }
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    if (!isDarkFloor()) {
        right = m_cellSize * static_cast<float>(m_width);
        bottom = m_cellSize * static_cast<float>(m_height);
    } else if (room != nullptr) {
        left = static_cast<float>(room->m_left);
        top = static_cast<float>(room->m_top);
        right = static_cast<float>(room->m_right);
        bottom = static_cast<float>(room->m_bottom);
    } else {
        // Forced on a dark floor while the player stands in no room: there is no room to show.
        return;
    }
    finishAndStartTransition();
    // Room edges are inclusive, hence the + 1: with 40-pixel cells, columns 3 to 7 give a width of
    // 200 and a centre at 120 + 100 - 1 = 219.
    m_targetSize = {(right - left + 1.0f) * m_cellSize, (bottom - top + 1.0f) * m_cellSize};
    m_targetCentre = {left * m_cellSize + m_targetSize.x / 2.0f - 1.0f,
                      top * m_cellSize + m_targetSize.y / 2.0f - 20.0f};
    m_transition = Transition_Enter;
    m_mode = Mode_Room;
    m_elapsed = 0.0f;
    m_duration = getTransitionDuration();
    m_follow = m_hold = m_pendingLeave = 0;
}

void CDarknessOverlay::leaveRoom(bool force, bool deferred) {
    const CMapCell* cell = m_pPlayer != nullptr ? m_pPlayer->getCell() : nullptr;
    if (!force &&
        (cell == nullptr || cell->getRoom() != nullptr || m_mode == Mode_Corridor || !isDarkFloor())) {
        return;
    }
    if (deferred && m_pendingLeave != 0) {
        return;
    }
    if (cell == nullptr) {
        // A player standing nowhere has no cell to shrink to.
        return;
    }
    finishAndStartTransition();
    const CPoint at = cell->getPoint();
    m_targetSize = {m_cellSize, m_cellSize};
    // The shifts by 1 and 20 must match those in enterRoom and setLightPosition, or the window
    // jumps between them.
    m_targetCentre = {static_cast<float>(at.x) * m_cellSize + m_cellSize / 2.0f - 1.0f,
                      static_cast<float>(at.y) * m_cellSize + m_cellSize / 2.0f - 20.0f};
    m_transition = Transition_Leave;
    m_mode = Mode_Corridor;
    m_elapsed = 0.0f;
    m_duration = getTransitionDuration();
    if (deferred) {
        m_pendingLeave = 1;
        return;
    }
    if (m_follow != 0) {
        m_hold = 1;
        m_follow = 0;
    }
    m_pendingLeave = 0;
}

// Mode and the darkness request keep their values; update drops the request only when an entering
// transition runs out there.
void CDarknessOverlay::applyDarkness() {
    m_currentSize = m_startSize = m_targetSize;
    m_currentCentre = m_startCentre = m_targetCentre;
    m_transition = Transition_None;
}

void CDarknessOverlay::setMoveDelta(float dx, float dy) {
    m_moveDelta = {dx, dy};
}

void CDarknessOverlay::setLightPosition(float x, float y) {
    // x and y are the cell's corner in pixels. With start and target alike, a running transition
    // still changes the size but holds the centre here.
    m_startCentre = m_targetCentre = {x + m_cellSize / 2.0f - 1.0f, y + m_cellSize / 2.0f - 20.0f};
    const bool held = m_hold != 0;
    m_follow = 0;
    m_hold = 0;
    if (held) {
        m_moveDelta = {};
    }
}

void CDarknessOverlay::update(float frameTime) {
    if (m_transition != Transition_None) {
        m_elapsed = std::min(m_elapsed + frameTime, m_duration);
        // The quarter sine slows towards the end: half the time gives sin(pi / 4) = 0.71. A zero
        // duration, as with no map, skips the division and ends the transition in this frame.
        const float t =
            m_duration > 0.0f ? std::sin(m_elapsed / m_duration * std::numbers::pi_v<float> / 2.0f) : 1.0f;
        m_currentSize = {m_startSize.x + (m_targetSize.x - m_startSize.x) * t,
                         m_startSize.y + (m_targetSize.y - m_startSize.y) * t};
        m_currentCentre = {m_startCentre.x + (m_targetCentre.x - m_startCentre.x) * t,
                           m_startCentre.y + (m_targetCentre.y - m_startCentre.y) * t};
        if (m_elapsed >= m_duration) {
            if (m_transition == Transition_Enter) {
                m_darknessRequest = 0;
            }
            m_startCentre = m_targetCentre;
            m_startSize = m_targetSize;
            m_transition = Transition_None;
        }
    } else if (m_mode == Mode_Corridor && m_hold == 0) {
        // Without a step the centre falls back to m_startCentre, so steps added below last only
        // once setLightPosition records the final place.
        if (m_moveDelta.x == 0.0f && m_moveDelta.y == 0.0f) {
            m_currentCentre = m_startCentre;
        } else {
            m_currentCentre.x += m_moveDelta.x;
            m_currentCentre.y += m_moveDelta.y;
            m_moveDelta = {};
        }
    }
    if (m_pRenderer != nullptr) {
        const CMapRenderer::CVector origin = m_pRenderer->getFrameOrigin();
        const CPoint view = m_pRenderer->getViewOrigin();
        // Turns map pixels into screen pixels: with 40-pixel cells, frame origin 0 and view column
        // 5 it is -200, so a centre at 219 lands at 19.
        m_mapOrigin = {origin.x - m_cellSize * static_cast<float>(view.x),
                       origin.y - m_cellSize * static_cast<float>(view.y)};
    }
}

void CDarknessOverlay::draw() {
    Graphics::ITavrinRenderer* renderer = CGameManager::getInstance()->getRenderer();
    Graphics::ITavrinSprite* sprite = renderer != nullptr ? renderer->getSprite() : nullptr;
    if (!m_image || sprite == nullptr) {
        return;
    }
    const Graphics::TvSpriteStateScope state(sprite, {CMapRenderer::kBlendAlpha});
    const CVector centre{m_currentCentre.x + m_mapOrigin.x, m_currentCentre.y + m_mapOrigin.y};
    const CVector half{m_currentSize.x / 2.0f, m_currentSize.y / 2.0f};
    for (int slice = 0; slice < 9; ++slice) {
        if (slice == 4) {
            continue;
        }
        const int column = slice % 3;
        const int row = slice / 3;
        const float* region = kSlices[slice];
        // Corners keep their picture size; the middle column and row stretch to the window.
        const float width = column == 1 ? m_currentSize.x : region[2];
        const float height = row == 1 ? m_currentSize.y : region[3];
        // Makes the slice touch the window's edge: for centre 219 and width 200, the 400-pixel
        // left slice is centred at 219 - 300 = -81 and ends at 119.
        const float x = centre.x + static_cast<float>(column - 1) * (half.x + width / 2.0f);
        const float y = centre.y + static_cast<float>(row - 1) * (half.y + height / 2.0f);
        const Graphics::TvRectangle dst{x - width / 2.0f, y - height / 2.0f, x + width / 2.0f,
                                        y + height / 2.0f};
        const Graphics::TvRectangle src{region[0], region[1], region[0] + region[2], region[1] + region[3]};
        sprite->draw(m_image.get(), dst, &src);
    }
    sprite->flush();
}

} // namespace Fenmoor::Dungeon
