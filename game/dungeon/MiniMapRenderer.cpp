/*
 * Draws the floor's minimap in the middle of the window, with an optional dark veil. `setup` works
 * out the position from the map's size and loads the tile strip; `draw` only queues callbacks, and
 * the drawing happens when the render queue runs them. For each cell, `drawMap` lays the ground
 * tile if the cell is explored and puts on top the one symbol that `getCellSymbol` picks from the
 * cell's objects. The see-through and hide flags are read at that later moment.
 */
#include "game/dungeon/MiniMapRenderer.h"

#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/core/settings/GameSetting.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/DungeonTexture.h"
#include "game/dungeon/Map.h"
#include "game/item/Item.h"

namespace Fenmoor::Dungeon {

namespace Graphics = Tavrin::Graphics;

namespace {

// Numbers passed to `isCondition`: the first is asked of the player and changes which symbols
// appear, the second of other actors and hides them.
constexpr int32_t kConditionTrip = 6;
constexpr int32_t kConditionStealthEx = 31;
constexpr int32_t kSpecialItemType = 12;
constexpr float kVeilAlpha = 0.8f;

} // namespace

CMiniMapRenderer::CMiniMapRenderer(CDungeon& dungeon) : m_dungeon(dungeon) {
    setup();
}

// Needs the new map in place, since the position is computed only here. With 8-pixel cells, a
// 56-cell-wide map in a 1280-pixel window would start at (1280 - 448) / 2 = 416. Without a map the
// size counts as 0 and the position is the window's centre.
void CMiniMapRenderer::setup() {
    m_image.reset();
    const CGameSetting& setting = CGameManager::getInstance()->getSetting();
    const std::shared_ptr<CMap>& map = m_dungeon.getMap();
    const int32_t width = map ? map->getWidth() : 0;
    const int32_t height = map ? map->getHeight() : 0;
    m_positionX = (setting.getWindowWidth() - width * kCellPixels) / 2;
    m_positionY = (setting.getWindowHeight() - height * kCellPixels) / 2;
    m_offsetX = 0.0f;
    m_offsetY = 0.0f;
    m_veil = 0;
    m_actorSeeThrough = 0;
    m_itemSeeThrough = 0;
    m_image = loadDungeonTexture(kImagePath);
}

void CMiniMapRenderer::clearFrameFlags() {
    m_show = 0;
    m_forceHide = 0;
}

void CMiniMapRenderer::draw() {
    if (m_dungeon.getFloorData().floorType == kHiddenFloorType) {
        return;
    }
    Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue();
    if (queue == nullptr) {
        return;
    }
    // The callbacks capture `this`, so the renderer must outlive the queued frame. `m_veil` is
    // tested now, but `m_forceHide` only when the callback runs, so clearing the frame flags in
    // between changes the picture.
    queue->addRenderQueue(kDrawPriority, [this] { drawMap(); });
    if (m_veil != 0) {
        queue->addRenderQueue(kVeilPriority, [this] { drawVeil(); });
    }
}

// Scans the slots in order. A later shown item replaces an earlier one, while the first actor ends
// the scan. With an item in slot 0 and an actor in slot 1, a shown actor gives the actor's symbol
// and a hidden one leaves the item's.
int32_t CMiniMapRenderer::getCellSymbol(const CMapCell& cell) const {
    const Actor::CActor* player = m_dungeon.getPlayer();
    const bool tripping = player != nullptr && player->isCondition(kConditionTrip);
    const bool trapIdentified =
        player != nullptr && (player->getIdentifyFlags() & Actor::CActor::kIdentifyTrap) != 0;
    int32_t symbol = Symbol_None;
    for (uint32_t slot = 0; slot < CMapCell::kMaxObjects; ++slot) {
        const CCellObject* object = cell.getObject(slot);
        if (object == nullptr) {
            continue;
        }
        if (object->getCellObjectType() == CellObjectType_Actor) {
            const auto* actor = static_cast<const Actor::CActor*>(object);
            // The player skips the visibility, condition and sight tests. Another actor must pass
            // the first two even when `m_actorSeeThrough` is set, which replaces only the sight
            // test.
            bool shown = actor == player;
            if (!shown && actor->getActorStatus().isVisible() && !actor->isCondition(kConditionStealthEx)) {
                shown = m_actorSeeThrough != 0 || (m_dungeon.checkActorInSight(player, actor, false, 1) &&
                                                   (m_show != 0 || m_forceHide == 0));
            }
            if (shown) {
                const int32_t type = actor->getActorType();
                // The actor type doubles as the tile index, except type 4. While tripping, actors
                // all look alike, the player included.
                symbol = tripping || type == 4 ? Symbol_Other : type;
            }
            // The first actor decides the cell, shown or not.
            return symbol;
        }
        if (object->getCellObjectType() == CellObjectType_Item) {
            const auto* item = static_cast<const Item::CItem*>(object);
            const bool special = item->getItemType() == kSpecialItemType;
            const int32_t option = item->getItemStatus().getAnotherOption();
            const bool marked = option == 1 || option == 2;
            bool shown = false;
            // The trap-identify flag stands in for visibility on any item, but only in explored
            // cells. Items failing this test can still show through `m_itemSeeThrough`, unless
            // they are special or marked.
            if (cell.isExplored() && (item->isVisible() || trapIdentified)) {
                shown = m_show != 0 || m_forceHide == 0;
            } else {
                shown = m_itemSeeThrough != 0 && !special && !marked;
            }
            if (shown) {
                symbol = tripping  ? Symbol_Item
                         : special ? Symbol_SpecialItem
                         : marked  ? Symbol_MarkedItem
                                   : Symbol_Item;
            }
        }
    }
    return symbol;
}

void CMiniMapRenderer::drawMap() {
    Graphics::ITavrinRenderer* renderer = CGameManager::getInstance()->getRenderer();
    Graphics::ITavrinSprite* sprite = renderer != nullptr ? renderer->getSprite() : nullptr;
    const std::shared_ptr<CMap>& map = m_dungeon.getMap();
    if (!m_image || sprite == nullptr || !map) {
        return;
    }
    const Graphics::TvSpriteStateScope state(sprite);
    const float left = static_cast<float>(m_positionX) + m_offsetX;
    const float top = static_cast<float>(m_positionY) + m_offsetY;
    // Tiles lie side by side in one row of the image, so index 3 starts at 3 * `kCellPixels`.
    const auto tile = [](int32_t index) {
        const float u = static_cast<float>(index * kCellPixels);
        return Graphics::TvRectangle{u, 0.0f, u + kCellPixels, static_cast<float>(kCellPixels)};
    };
    const Graphics::TvRectangle explored = tile(0);
    for (const CMapCell& cell : map->getCells()) {
        const CPoint at = cell.getPoint();
        const float x = left + static_cast<float>(at.x * kCellPixels);
        const float y = top + static_cast<float>(at.y * kCellPixels);
        const Graphics::TvRectangle dst{x, y, x + kCellPixels, y + kCellPixels};
        const int32_t symbol = getCellSymbol(cell);
        if (cell.isExplored()) {
            sprite->draw(m_image.get(), dst, &explored);
        }
        // Drawn after the ground tile so that it lies on top, and also in unexplored cells. The
        // upper bound keeps an actor type beyond the known symbols from picking a tile.
        // `m_forceHide` drops the player's symbol too, while explored ground stays.
        if (symbol > Symbol_None && symbol <= Symbol_MarkedItem && m_forceHide == 0) {
            const Graphics::TvRectangle source = tile(symbol);
            sprite->draw(m_image.get(), dst, &source);
        }
    }
    sprite->flush();
}

void CMiniMapRenderer::drawVeil() {
    Graphics::ITavrinRenderer* renderer = CGameManager::getInstance()->getRenderer();
    Graphics::ITavrinSprite* sprite = renderer != nullptr ? renderer->getSprite() : nullptr;
    if (sprite == nullptr) {
        return;
    }
    const CGameSetting& setting = CGameManager::getInstance()->getSetting();
    // Black at 0.8 alpha leaves a fifth of what is beneath under ordinary alpha blending: a
    // brightness of 200 becomes 40.
    sprite->drawFill(Graphics::TvColor{0.0f, 0.0f, 0.0f, kVeilAlpha},
                     Graphics::TvRectangle{0.0f, 0.0f, static_cast<float>(setting.getWindowWidth()),
                                           static_cast<float>(setting.getWindowHeight())});
    sprite->flush();
}

} // namespace Fenmoor::Dungeon
