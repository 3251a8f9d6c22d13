/*
 * Draws the visible window of the dungeon map and the objects on it. update places the window
 * around the focus actor, advances animation and shake, gives the cells their draw positions and
 * updates their objects; draw then queues the chip layers and the darkness overlay and lets the
 * objects draw themselves. Chips and cell positions both start from getFrameOrigin, so they move
 * together under offsets and shake. Walls and water are pieced together from quarters in drawEdges
 * according to the neighbouring cells.
 */
#include "game/dungeon/MapRenderer.h"

#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/core/settings/DrawLayer.h"
#include "game/dungeon/CellType.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/Map.h"

#include <cmath>
#include <cstdlib>

namespace Fenmoor::Dungeon {

namespace Graphics = Tavrin::Graphics;

namespace {

// A coordinate brought to whole pixels: half added, then truncated toward zero.
float toWhole(float value) {
    // 3.6 gives 4.1 and then 4; -3.6 gives -3.1 and then -3.
    return std::trunc(value + 0.5f);
}

// The three neighbours each quarter looks at (top-left, top-right, bottom-left, bottom-right).
constexpr CPoint kQuarterNeighbours[4][3] = {
    {{-1, 0}, {-1, -1}, {0, -1}}, // west, north-west, north
    {{0, -1}, {1, -1}, {1, 0}},   // north, north-east, east
    {{0, 1}, {-1, 1}, {-1, 0}},   // south, south-west, west
    {{1, 0}, {1, 1}, {0, 1}},     // east, south-east, south
};

// The piece of each quarter by which of its neighbours continue the edge, indexed by the bits
// (first << 2 | second << 1 | third).
constexpr int32_t kQuarterPieces[4][8] = {
    // 000 001 010 011 100 101 110 111
    {0, 2, 0, 2, 1, 4, 1, 3},
    {5, 1, 5, 1, 6, 7, 6, 3},
    {8, 9, 8, 9, 10, 12, 10, 11},
    {13, 14, 13, 14, 9, 15, 9, 11},
};

} // namespace

CMapRenderer::CMapRenderer(CDungeon& dungeon) : m_dungeon(dungeon) {
    m_overlay.initialize(this, kShadowImagePath);
    reset();
}

void CMapRenderer::reset() {
    m_viewOrigin = {};
    m_basePosition = {};
    m_drawOffset = {};
    m_effectiveDrawOffset = {};
    m_screenDrawOffset = {};
    m_shakeOffset = {};
    m_darkFloor = 1;
    m_darknessNow = 0;
    m_blind = 0;
    m_temporaryBlind = 0;
    m_shakeInterval = 0;
    m_shakeCounter = 0;
    m_shakeAmplitude = {};
    m_randomShake = 0;
    m_pFocusActor = m_dungeon.getPlayer();
    m_forceDrawAll = 0;
    m_animationFrame = 0;
    m_updateCount = 0;
}

// The counter keeps running, so the first jolt can come sooner than a full interval. Amplitudes of
// 0 end the shake at the next update.
void CMapRenderer::setShake(int32_t interval, float amplitudeX, float amplitudeY, bool random) {
    m_shakeInterval = interval;
    m_shakeAmplitude = {amplitudeX, amplitudeY};
    m_randomShake = random ? 1 : 0;
}

void CMapRenderer::setDarkness(bool on) {
    m_darknessNow = on ? 1 : 0;
    m_overlay.setDarknessRequested(on);
}

Actor::CActor* CMapRenderer::getFocusActor() const {
    // A script may focus an actor that dies later; the view then goes back to the player.
    if (m_pFocusActor != nullptr && Tavrin::System::TvLiveObjects<Actor::CActor>::isLive(m_pFocusActor)) {
        return m_pFocusActor;
    }
    return m_dungeon.getPlayer();
}

CMapRenderer::CVector CMapRenderer::getFrameOrigin() const {
    // The sum is rounded once, not its parts: 0.3 + 0.3 gives 1, where rounding each first would
    // give 0.
    return {toWhole(m_basePosition.x + m_effectiveDrawOffset.x + m_shakeOffset.x + m_screenDrawOffset.x),
            toWhole(m_basePosition.y + m_effectiveDrawOffset.y + m_shakeOffset.y + m_screenDrawOffset.y)};
}

void CMapRenderer::update() {
    if (++m_updateCount >= 10) {
        m_updateCount = 0;
        ++m_animationFrame;
    }
    const std::shared_ptr<CMap>& map = m_dungeon.getMap();
    const float cellSize = map ? static_cast<float>(map->getCellSize()) : 0.0f;
    const Actor::CActor* focus = getFocusActor();
    if (focus != nullptr && focus->getCell() != nullptr) {
        const CPoint at = focus->getCell()->getPoint();
        // The focus actor is placed in column 5, row 4 of the window: at (20, 15) the window
        // starts at (15, 11). Without a focus cell the last origin stays.
        m_viewOrigin = {at.x - 5, at.y - 4};
    }
    // The window begins one cell up and left of (-50, -32), so before any offset column 1 starts
    // at x = -50 whatever the cell size.
    m_basePosition = {-50.0f - cellSize, -32.0f - cellSize};
    m_effectiveDrawOffset = m_drawOffset;
    // Cleared ahead of the onUpdate calls below, so that a value set during them still holds in
    // draw. m_temporaryBlind is not part of this reset.
    m_darknessNow = 0;
    m_blind = 0;
    // Must precede getFrameOrigin, which adds the shake offset.
    updateShake();

    if (map) {
        const CVector origin = getFrameOrigin();
        // Screen position of map cell (0, 0). With cells of 64 and no offsets origin.x is -114; a
        // window starting at column 15 gives -114 - 960 = -1074, and column 20 lands at -1074 +
        // 1280 = 206.
        const float left = origin.x - static_cast<float>(m_viewOrigin.x) * cellSize;
        const float top = origin.y - static_cast<float>(m_viewOrigin.y) * cellSize;
        // All cells get their position before any object is updated, so an object that moves
        // during its update finds its new cell already placed for this frame.
        for (CMapCell& cell : map->getCells()) {
            const CPoint at = cell.getPoint();
            cell.setDrawPosition(toWhole(left + static_cast<float>(at.x) * cellSize),
                                 toWhole(top + static_cast<float>(at.y) * cellSize));
        }
        for (CMapCell& cell : map->getCells()) {
            // An update may move its object; the slots are read afresh each time.
            for (uint32_t slot = 0; slot < CMapCell::kMaxObjects; ++slot) {
                if (CCellObject* object = cell.getObject(slot)) {
                    object->onUpdate();
                }
            }
        }
    }
    m_overlay.update(CGameManager::getInstance()->getFrameStep());
}

void CMapRenderer::updateShake() {
    if (m_shakeAmplitude.x == 0.0f && m_shakeAmplitude.y == 0.0f) {
        m_shakeOffset = {};
        return;
    }
    // With an interval of 3 the offset changes on every third update and holds in between; an
    // interval of 1 or less changes it each time.
    if (++m_shakeCounter < m_shakeInterval) {
        return;
    }
    m_shakeCounter = 0;
    // This branch leaves the amplitude as it is, so a random shake does not fade by itself.
    if (m_randomShake != 0) {
        // One draw per axis whose amplitude is not exactly 1, x first.
        CGameManager* game = CGameManager::getInstance();
        const float x = game->drawRangeReal(1.0f, m_shakeAmplitude.x);
        const float y = game->drawRangeReal(1.0f, m_shakeAmplitude.y);
        m_shakeOffset = {x, y};
        return;
    }
    // Each step flips the sign and halves the size: a start of 8 gives the offsets -4, 2 and -1,
    // then 0.5 falls below 1 and the shake ends. Both axes must be below 1 for that.
    m_shakeAmplitude = {m_shakeAmplitude.x * -0.5f, m_shakeAmplitude.y * -0.5f};
    if (std::abs(m_shakeAmplitude.x) < 1.0f && std::abs(m_shakeAmplitude.y) < 1.0f) {
        m_shakeAmplitude = {};
        m_shakeOffset = {};
    } else {
        m_shakeOffset = m_shakeAmplitude;
    }
}

void CMapRenderer::draw() {
    CGameManager* game = CGameManager::getInstance();
    Graphics::TvRenderQueue* queue = game->getRenderQueue();
    const std::shared_ptr<CMap>& map = m_dungeon.getMap();
    if (queue == nullptr || !map) {
        return;
    }
    const auto& layers = map->getChipLayers();
    int32_t priority = 0;
    // The list is walked from back to front, and a layer whose name has no priority of its own
    // takes over that of the layer handled before it. If the last layer has 50, the middle none
    // and the first 100, they get 50, 50 and 100.
    for (size_t i = layers.size(); i-- > 0;) {
        const CChipLayer& layer = *layers[i];
        if (const int32_t named = getDrawPriority(layer.getName()); named != 0) {
            // Set ahead of the visibility test, so a hidden layer still passes its priority on.
            priority = named;
        }
        if (!layer.isVisible()) {
            continue;
        }
        const int32_t mode = priority == kAddChipPriority ? kBlendAdd : kBlendAlpha;
        // The callback holds the index, not the layer; drawLayer checks map, index and visibility
        // again when it runs.
        queue->addRenderQueue(static_cast<uint32_t>(priority),
                              [this, index = static_cast<uint32_t>(i), mode] { drawLayer(index, mode); });
    }
    if (m_forceDrawAll == 0 && isDarknessInUse()) {
        queue->addRenderQueue(CDarknessOverlay::kDrawPriority, [this] { m_overlay.draw(); });
    }
    queueCellObjects();
}

bool CMapRenderer::isObjectCellShown(const CMapCell& cell, CPoint point, const Actor::CActor* focus) const {
    if (m_forceDrawAll != 0 || (focus != nullptr && focus->getCell() == &cell)) {
        return true;
    }
    const Actor::CActor* player = m_dungeon.getPlayer();
    if (m_darkFloor != 0 && !m_dungeon.checkPointInView(player, point, false, 1)) {
        return false;
    }
    if (m_darknessNow != 0) {
        if (player == nullptr || player->getCell() == nullptr) {
            return false;
        }
        const CPoint at = player->getCell()->getPoint();
        // The player's cell and its eight neighbours: with the player at (10, 10), (11, 9) is
        // shown and (12, 10) is not.
        return std::abs(point.x - at.x) <= 1 && std::abs(point.y - at.y) <= 1;
    }
    return true;
}

void CMapRenderer::queueCellObjects() {
    const CMap& map = *m_dungeon.getMap();
    const Actor::CActor* focus = getFocusActor();
    const Actor::CActor* player = m_dungeon.getPlayer();
    const bool blind = m_blind != 0 || m_temporaryBlind != 0;
    int32_t actorPriority = kActorPriority;
    int32_t itemPriority = kItemPriority;
    int32_t landformPriority = 0;
    // Runs from the bottom right of the window to the top left with rising priorities, 1000 for a
    // row and 10 for a column, not set back between rows. The first landform value is 1010, and
    // with C columns the next row starts at 2010 + 10 * C. Skipped cells count too, so a value
    // depends on the window position alone.
    for (int32_t y = m_viewOrigin.y + kObjectRows - 1; y >= m_viewOrigin.y; --y) {
        actorPriority += 1000;
        itemPriority += 1000;
        landformPriority += 1000;
        for (int32_t x = m_viewOrigin.x + kObjectColumns - 1; x >= m_viewOrigin.x; --x) {
            actorPriority += 10;
            itemPriority += 10;
            landformPriority += 10;
            const CMapCell* cell = map.getCell({x, y});
            if (cell == nullptr || !isObjectCellShown(*cell, {x, y}, focus)) {
                continue;
            }
            for (uint32_t slot = 0; slot < CMapCell::kMaxObjects; ++slot) {
                CCellObject* object = cell->getObject(slot);
                if (object == nullptr || !object->isVisible()) {
                    continue;
                }
                if (blind && object != player) {
                    continue;
                }
                switch (object->getCellObjectType()) {
                case CellObjectType_Actor:
                    object->setDrawPriorityOffset(actorPriority);
                    break;
                case CellObjectType_Item:
                    object->setDrawPriorityOffset(itemPriority);
                    break;
                case CellObjectType_Landform: {
                    const auto* landform = static_cast<const CLandform*>(object);
                    object->setDrawPriorityOffset(landform->getStatus().drawPriority + landformPriority);
                    break;
                }
                default:
                    break;
                }
                object->onDraw();
            }
        }
    }
}

bool CMapRenderer::isWallType(uint32_t cellType) const {
    return cellType == CellType_Wall || cellType == CellType_HardWall ||
           cellType == static_cast<uint32_t>(m_dungeon.getFloorData().wallType);
}

void CMapRenderer::drawLayer(uint32_t layerIndex, int32_t blendMode) {
    const std::shared_ptr<CMap>& map = m_dungeon.getMap();
    if (m_blind != 0 || m_temporaryBlind != 0 || !map || layerIndex >= map->getChipLayers().size()) {
        return;
    }
    const CChipLayer& layer = *map->getChipLayers()[layerIndex];
    Graphics::ITavrinRenderer* renderer = CGameManager::getInstance()->getRenderer();
    Graphics::ITavrinSprite* sprite = renderer != nullptr ? renderer->getSprite() : nullptr;
    if (!layer.isVisible() || sprite == nullptr) {
        return;
    }
    const Graphics::TvSpriteStateScope state(sprite, {blendMode});
    const CVector origin = getFrameOrigin();
    const float cellSize = static_cast<float>(map->getCellSize());
    const auto& chips = layer.getChipSet().getChipInfos();
    const auto& cells = layer.getChipCells();
    const auto textureOf = [this](const CChipInfo& chip) {
        const auto& textures = chip.getTextures();
        // With 3 textures frame 7 shows texture 1. The list must not be empty, or the modulo would
        // divide by zero; both uses below check that first.
        return textures[m_animationFrame % textures.size()].get();
    };
    // Outside the map an edge layer shows solid wall.
    const CChipInfo* outside =
        !chips.empty() && chips[0] && chips[0]->isEdge() && !chips[0]->getTextures().empty() ? chips[0].get()
                                                                                             : nullptr;

    for (int32_t row = 0; row < kChipRows; ++row) {
        for (int32_t column = 0; column < kChipColumns; ++column) {
            const CPoint point{m_viewOrigin.x + column, m_viewOrigin.y + row};
            const float sx = origin.x + static_cast<float>(column) * cellSize;
            const float sy = origin.y + static_cast<float>(row) * cellSize;
            if (!map->contains(point)) {
                if (outside != nullptr) {
                    drawEdges(*sprite, *map, point, sx, sy, textureOf(*outside), false, layerIndex);
                }
                continue;
            }
            const size_t index = static_cast<size_t>(point.y) * static_cast<size_t>(map->getWidth()) +
                                 static_cast<size_t>(point.x);
            if (index >= cells.size()) {
                continue;
            }
            const CChipCell& chipCell = cells[index];
            if (chipCell.present == 0 || chipCell.chipIndex < 0 ||
                static_cast<size_t>(chipCell.chipIndex) >= chips.size() || !chips[chipCell.chipIndex] ||
                chips[chipCell.chipIndex]->getTextures().empty()) {
                continue;
            }
            const CChipInfo& chip = *chips[chipCell.chipIndex];
            Graphics::ITavrinTexture* texture = textureOf(chip);
            if (!chip.isEdge()) {
                const Graphics::TvRectangle dst{sx, sy, sx + cellSize, sy + cellSize};
                // Column and row pick a cell-sized tile: (3, 1) with cells of 64 reads from (192,
                // 64).
                const float u = static_cast<float>(chipCell.column) * cellSize;
                const float v = static_cast<float>(chipCell.row) * cellSize;
                const Graphics::TvRectangle src{u, v, u + cellSize, v + cellSize};
                sprite->draw(texture, dst, &src);
                continue;
            }
            // For an edge chip the map's cell type decides the shape; a type that is neither wall
            // nor water draws nothing.
            const uint32_t type = map->getCell(point)->getCellType();
            if (isWallType(type)) {
                drawEdges(*sprite, *map, point, sx, sy, texture, false, layerIndex);
            } else if (type == CellType_Water) {
                drawEdges(*sprite, *map, point, sx, sy, texture, true, layerIndex);
            }
        }
    }
    // Flushed while the state scope is still alive, so the layer goes out with its own blend mode.
    sprite->flush();
}

// Builds one cell from four quarters, each half a cell wide. Inside the map a quarter looks at its
// three neighbours, turns them into a piece number from 0 to 15 and copies that piece from the
// texture.
void CMapRenderer::drawEdges(Graphics::ITavrinSprite& sprite, const CMap& map, CPoint point, float sx,
                             float sy, Graphics::ITavrinTexture* texture, bool water,
                             uint32_t layerIndex) const {
    const float cellSize = static_cast<float>(map.getCellSize());
    const float half = cellSize / 2.0f;
    // For cells of 64 these are 18 and 46, which add up to 64, so the upper and lower quarters
    // meet without a gap.
    const float thin = 0.28125f * cellSize;
    const float thick = 0.71875f * cellSize;
    // Wall quarters: a thin top and a thick bottom; water the other way round.
    const float topHeight = water ? thick : thin;
    const float bottomHeight = water ? thin : thick;
    const bool inside = map.contains(point);
    for (int32_t quarter = 0; quarter < 4; ++quarter) {
        int32_t piece = 0;
        if (!inside) {
            // The pieces that kQuarterPieces gives when all three neighbours continue.
            piece = quarter < 2 ? 3 : 11;
        } else {
            int32_t bits = 0;
            for (const CPoint step : kQuarterNeighbours[quarter]) {
                const CMapCell* neighbour = map.getCell({point.x + step.x, point.y + step.y});
                // For water the bit means shore: open water has bits 000, a lone water cell 111.
                // Beyond the map's border counts as continuing for walls and water alike.
                const bool continues =
                    neighbour == nullptr || (water ? neighbour->getCellType() != CellType_Water
                                                   : isWallType(neighbour->getCellType()));
                // The first neighbour ends in the highest bit. A wall with walls to the west and
                // north but not north-west has 101 = 5 in quarter 0, giving piece 4; with
                // north-west as well it is 7 and piece 3. In all four table rows the middle bit
                // matters only when both outer bits are set.
                bits = bits << 1 | (continues ? 1 : 0);
            }
            piece = kQuarterPieces[quarter][bits];
        }
        const bool right = quarter % 2 == 1;
        const bool bottom = quarter >= 2;
        const float left = sx + (right ? half : 0.0f);
        const float top = bottom ? sy + topHeight : sy;
        const Graphics::TvRectangle dst{left, top, left + half, bottom ? sy + cellSize : sy + topHeight};

        Graphics::TvRectangle src;
        // A water quarter with shore on all three sides has its picture in the second cell row of
        // the texture. For cells of 64 the upper right one spans x 32 to 64 and y 64 to 110.
        if (water && piece == 3) {
            src = {right ? half : 0.0f, cellSize, (right ? half : 0.0f) + half, cellSize + thick};
        } else if (water && piece == 11) {
            src = {right ? half : 0.0f, cellSize + thick, (right ? half : 0.0f) + half,
                   cellSize + thick + thin};
        } else if (piece < 8) {
            const float u = static_cast<float>(piece) * half;
            src = {u, 0.0f, u + half, topHeight};
        } else {
            // Pieces 0 to 7 lie side by side in the upper strip, 8 to 15 in the strip below. Wall
            // piece 12 with cells of 64 starts at x = 4 * 32 = 128 and covers y 18 to 64.
            const float u = static_cast<float>(piece - 8) * half;
            src = {u, topHeight, u + half, topHeight + bottomHeight};
        }
        // The third layer takes its left quarters two cells lower, the fourth its right
        // quarters three cells lower.
        float shift = 0.0f;
        if (layerIndex == 2 && !right) {
            shift = 2.0f * cellSize;
        } else if (layerIndex == 3 && right) {
            shift = 3.0f * cellSize;
        }
        src.top += shift;
        src.bottom += shift;
        sprite.draw(texture, dst, &src);
    }
}

} // namespace Fenmoor::Dungeon
