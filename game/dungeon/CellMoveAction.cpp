/*
 * Moves an actor to a target cell and slides its picture there. The constructor normally makes the
 * step at once: the actor is put on the new cell and its drawing pushed back by the same distance,
 * which the updates then shrink to zero. If an earlier step of the actor is still being drawn,
 * this one is put off until that has ended. A player arriving on an item goes on to a second
 * state, which may lead to a third with a choice window. Each state's updater returns the next
 * state, or -1 to stay.
 */
#include "game/dungeon/CellMoveAction.h"

#include "engine/graphics/RenderQueue.h"
#include "engine/input/VirtualKey.h"
#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/actor/PlayerLayerLink.h"
#include "game/actor/condition/BerserkCondition.h"
#include "game/actor/condition/BindCondition.h"
#include "game/actor/condition/QuickCondition.h"
#include "game/actor/condition/SlowCondition.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/DashFlag.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/MapRenderer.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/TakeItemAction.h"
#include "game/item/Item.h"

#include <array>

namespace Fenmoor::Action {

namespace {

using Tavrin::Primitive::TvPoint;

// The key that also dashes: held, the player steps onto items without picking them up.
constexpr uint32_t kDashKey = 6;
constexpr const char16_t* kItemMenuScript = u"Script/UI/ItemMenu.lua";
// The draw-priority adjustment while stepping, by direction: northwards behind, southwards in
// front of the neighbours.
constexpr std::array<int32_t, 8> kPriorityByDirection = {-16, -16, 0, 16, 16, 16, 0, -16};
constexpr float kWindowX = 520.0f;
constexpr float kWindowY = 90.0f;
constexpr float kWindowWidth = 250.0f;
constexpr float kWindowHeight = 190.0f;

bool isKeyHeld() {
    const auto key = CGameManager::getInstance()->getVirtualKey();
    return key && key->isPress(kDashKey);
}

bool isKeyPushed() {
    const auto key = CGameManager::getInstance()->getVirtualKey();
    return key && key->isPush(kDashKey);
}

void setDrawOffset(Actor::CActor& actor, TvPoint offset) {
    actor.setDrawOffset(Dungeon::CDrawOffset{offset.x, offset.y});
}

} // namespace

CCellMoveAction::CCellMoveAction(Actor::CActor* actor, Dungeon::CPoint target)
    : m_actor(actor), m_target(target) {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    m_dungeon = dungeon.get();
    if (m_dungeon == nullptr || !actorIsLive() || m_actor->getCell() == nullptr) {
        setActive(false);
        return;
    }
    const Dungeon::CDrawOffset drawn = m_actor->getDrawOffset();
    if (drawn.x != 0.0f || drawn.y != 0.0f) {
        // An earlier step of the actor is still drawn: wait for it. A pending one starts first.
        if (const std::shared_ptr<CActionManager>& actions = m_dungeon->getActionManager()) {
            // findAction looks only at running actions, so this update first gives a pending step
            // the chance to move into the running list. If none is found, the new step begins at
            // once despite the offset.
            actions->update();
            m_earlier = actions->findAction(static_cast<int32_t>(m_actor->getUniqueID()), kActionType);
        }
    }
    if (!m_earlier) {
        chooseDirection();
        if (isMovable()) {
            beginStep();
        } else {
            setActive(false);
        }
    }
    if (!isPlayer()) {
        // Unseen, the step happens without its slide (a waiting one does not happen at all).
        if (!m_dungeon->checkCellObjectInActorSight(m_actor, m_dungeon->getPlayer())) {
            m_remaining = TvPoint{};
            setDrawOffset(*m_actor, m_remaining);
            setActive(false);
        }
        return;
    }
    if (const std::shared_ptr<Dungeon::CMap>& map = m_dungeon->getMap()) {
        if (const Dungeon::CMapCell* cell = map->getCell(m_target)) {
            // Only a player gets this far, so m_item stays empty for other actors and the item and
            // window states are the player's alone.
            m_item = static_cast<Item::CItem*>(cell->findObject(Dungeon::CellObjectType_Item));
        }
    }
    // A player with actions left in this turn, or stepping onto an item, plays the step alone;
    // the last step of a turn lets the enemies move with it.
    m_blocking = m_item != nullptr || m_actor->getTurnCount() >= 1;
}

CCellMoveAction::~CCellMoveAction() = default;

bool CCellMoveAction::isObsolete() const {
    return !actorIsLive() || m_actor->isRemoved();
}

bool CCellMoveAction::isMovable() const {
    return m_dungeon != nullptr && actorIsLive() && m_dungeon->isMovable(m_actor, m_target, true);
}

bool CCellMoveAction::actorIsLive() const {
    return Tavrin::System::TvLiveObjects<Actor::CActor>::isLive(m_actor);
}

// Reads the actor without a check, so callers must have tested actorIsLive first.
bool CCellMoveAction::isPlayer() const {
    return m_actor->getActorType() == Actor::CActor::ActorType_Player;
}

// Directions run clockwise from 0, which points towards smaller y. From (5, 5) to (6, 4), dx is 1
// and dy is -1, giving direction 1 and a diagonal step. The actor turns and walks even if the step
// is then refused.
void CCellMoveAction::chooseDirection() {
    const Dungeon::CPoint from = m_actor->getCell()->getPoint();
    const int32_t dx = m_target.x - from.x;
    const int32_t dy = m_target.y - from.y;
    int8_t direction;
    if (dy == 0) {
        direction = dx > 0 ? 2 : 6;
    } else if (dx == 0) {
        direction = dy < 0 ? 0 : 4;
    } else {
        m_diagonal = true;
        if (dx < 0) {
            direction = dy < 0 ? 7 : 5;
        } else {
            direction = dy > 0 ? 3 : 1;
        }
    }
    m_direction = direction;
    m_actor->setDirection(direction);
    m_actor->playMotion(u"Walk", true, true, true);
}

// A bound actor keeps its cell: m_started stays false, and updateMoving then ends the action
// without a slide.
void CCellMoveAction::beginStep() {
    if (m_actor->isCondition(Actor::Condition::CBindCondition::kType)) {
        m_bound = true;
        return;
    }
    // Read before the actor is moved, as the distance and track both need the old cell. With a
    // cell size of 32, going from (5, 5) to (6, 4) leaves (32, -32) to cover, so the drawing
    // starts at (-32, 32) from the new cell.
    const Dungeon::CPoint from = m_actor->getCell()->getPoint();
    const auto cellSize = static_cast<float>(m_dungeon->getMap() ? m_dungeon->getMap()->getCellSize() : 0);
    m_remaining =
        TvPoint{static_cast<float>(m_target.x - from.x), static_cast<float>(m_target.y - from.y)} * cellSize;
    m_dungeon->forcePutCellObject(m_actor, m_target);
    if (isPlayer()) {
        // The view follows the player's new cell at its next update: the offset keeps the
        // picture where it was until the slide has covered it.
        if (Dungeon::CMapRenderer* view = m_dungeon->getMapRenderer()) {
            view->setDrawOffset({m_remaining.x, m_remaining.y});
        }
        m_dungeon->track(m_actor, from);
    }
    setDrawOffset(*m_actor, -m_remaining);
    m_actor->setActorDrawPriorityOffset(kPriorityByDirection[static_cast<size_t>(m_direction) & 7u]);
    m_started = true;
}

// Asked anew on each frame of the slide, so a change of dash or condition takes effect in the
// middle of a step. Quick wins over slow when both are set, and slow halves the speed for the
// player only.
float CCellMoveAction::speed() const {
    float speed = Dungeon::isDashing() ? kDashSpeed : kSpeed;
    if (m_actor->isCondition(Actor::Condition::CQuickCondition::kType)) {
        speed *= 2.0f;
    } else if (m_actor->isCondition(Actor::Condition::CSlowCondition::kType) && isPlayer()) {
        speed *= 0.5f;
    }
    return speed;
}

void CCellMoveAction::updateAction() {
    if (!actorIsLive()) {
        finish(false);
        return;
    }
    int32_t next = -1;
    switch (m_state) {
    case State_Moving:
        next = updateMoving();
        break;
    case State_OnItem:
        next = updateOnItem();
        break;
    case State_Window:
        next = updateWindow();
        break;
    default:
        break;
    }
    // A new state starts at step 0, which is how updateWindow knows that its window has not been
    // opened yet.
    if (next >= 0) {
        m_state = static_cast<int8_t>(next);
        m_stateStep = 0;
    }
}

int32_t CCellMoveAction::updateMoving() {
    if (!m_started) {
        if (m_earlier && !m_earlier->isActive()) {
            m_earlier.reset();
            chooseDirection();
            // The target is tested again because the cells may have changed while the earlier step
            // was playing.
            if (isMovable()) {
                beginStep();
            }
            if (!m_started) {
                // Refused or bound: no slide, and no arrival on the item it never reached.
                setActive(false);
                return -1;
            }
        } else {
            // Reached while the earlier step still plays, or when the constructor found the actor
            // bound. Being bound ends the action; otherwise it waits another frame.
            if (m_actor->isCondition(Actor::Condition::CBindCondition::kType) || m_bound) {
                setActive(false);
            }
            return -1;
        }
    }
    const float step = speed();
    const float length = m_remaining.length();
    const TvPoint previous = m_remaining;
    // A step longer than the distance left snaps to zero. Without that the offset would swing
    // around zero and the slide might not end: with 3 left and a step of 4 it would go to -1, then
    // back to 3.
    if (m_diagonal) {
        const float diagonalStep = step * kDiagonalFactor;
        m_remaining =
            diagonalStep > length ? TvPoint{} : m_remaining + (-m_remaining).normalize() * diagonalStep;
    } else {
        m_remaining = length < step ? TvPoint{} : m_remaining + (-m_remaining).normalize() * step;
    }
    scrollView(previous);
    setDrawOffset(*m_actor, -m_remaining);
    if (m_remaining.length() > 0.0f) {
        return -1;
    }
    m_remaining = TvPoint{};
    setDrawOffset(*m_actor, m_remaining);
    placeLight();
    m_actor->setActorDrawPriorityOffset(0);
    if (m_item != nullptr) {
        return State_OnItem;
    }
    setActive(false);
    return -1;
}

// Takes the offset from before this frame's move, since the darkness window is shifted by the
// difference: going from (10, 0) to (6, 0) passes on (4, 0).
void CCellMoveAction::scrollView(TvPoint previous) const {
    Dungeon::CMapRenderer* view = m_dungeon->getMapRenderer();
    if (view == nullptr || !isPlayer()) {
        return;
    }
    view->setDrawOffset({m_remaining.x, m_remaining.y});
    if (view->isDarknessInUse()) {
        // The window moves with the player's drawing, against the remaining offset.
        view->getOverlay().setMoveDelta(previous.x - m_remaining.x, previous.y - m_remaining.y);
    }
}

// Ends the slide with an absolute light position, so that rounding in the per-frame shifts cannot
// add up over many steps. Target (6, 4) with a cell size of 32 gives (192, 128).
void CCellMoveAction::placeLight() const {
    Dungeon::CMapRenderer* view = m_dungeon->getMapRenderer();
    if (view == nullptr || !isPlayer()) {
        return;
    }
    view->setDrawOffset({});
    if (view->isDarknessInUse() && m_dungeon->getMap()) {
        const auto cellSize = static_cast<float>(m_dungeon->getMap()->getCellSize());
        view->getOverlay().setLightPosition(cellSize * static_cast<float>(m_target.x),
                                            cellSize * static_cast<float>(m_target.y));
    }
}

// The order of the checks decides the outcome. A shop item opens the item menu unless the dash key
// is held; then it is treated like other items. Option 1 or 2 leads to the window unless the actor
// is berserk, and whatever remains queues a take-item action.
int32_t CCellMoveAction::updateOnItem() {
    const std::shared_ptr<Actor::IPlayerLayerLink>& layer = m_dungeon->getPlayerLayer();
    if (m_item->getItemStatus().isShopItem() && !isKeyHeld()) {
        ISceneSide& side = CGameManager::getInstance()->getSceneSide();
        side.pushLayer(side.createItemMenuLayer(kItemMenuScript));
        if (layer) {
            layer->cancelMove();
        }
        if (const std::shared_ptr<Dungeon::CMessageManager>& log = m_dungeon->getMessageManager()) {
            log->clearQuickLog();
        }
        setActive(false);
        return -1;
    }
    const int32_t option = m_item->getItemStatus().getAnotherOption();
    if ((option == 1 || option == 2) && !m_actor->isCondition(Actor::Condition::CBerserkCondition::kType)) {
        return State_Window;
    }
    if (const std::shared_ptr<CActionManager>& actions = m_dungeon->getActionManager()) {
        actions->pushAction(std::make_shared<CTakeItemAction>(m_actor, m_item, nullptr, false));
    }
    if (layer) {
        layer->resetMoveState();
    }
    setActive(false);
    return -1;
}

void CCellMoveAction::openWindow() {
    CGameManager* game = CGameManager::getInstance();
    m_window = game->getSceneSide().createGeneralWindow(0);
    if (!m_window || !m_window->initialize(game->createFontRenderer())) {
        // Without its window the choice cannot be made: the step ends as if closed.
        m_window.reset();
        finish(true);
        return;
    }
    m_window->setWindowMode(IGeneralWindow::WindowMode_List);
    m_window->setShowTitle(true);
    m_window->setInputEnabled(true);
    m_window->setTitle(u"移動");
    // Only options 1 and 2 lead to this window: 2 offers going forward, 1 going back.
    const bool forward = m_item->getItemStatus().getAnotherOption() == 2;
    // The callbacks use this action, and finish leaves m_window in place, so choosing an entry
    // does not release the window while it may still be running the callback.
    m_window->addListItemEx(
        forward ? u"すすむ" : u"もどる",
        [this](int32_t) {
            if (m_item != nullptr) {
                m_actor->callCommand(u"doItem", {m_item});
            }
            finish(true);
        },
        0);
    m_window->addListItemEx(
        u"閉じる", [this](int32_t) { finish(true); }, 0);
    m_window->setSelectItemIndex(0);
    m_window->setLocation(kWindowX, kWindowY);
    m_window->setWindowSize(kWindowWidth, kWindowHeight);
    m_stateStep = 1;
}

int32_t CCellMoveAction::updateWindow() {
    if (m_stateStep == 0) {
        openWindow();
        return -1;
    }
    const bool alive = m_actor->isAlive();
    if (alive && m_window) {
        m_window->update(CGameManager::getInstance()->getFrameStep());
    }
    // A callback may already have finished the action during the window's update. The isActive
    // test keeps finish, and with it cancelMove, from running a second time.
    if (isActive() && (!alive || isKeyPushed())) {
        finish(true);
    }
    return -1;
}

void CCellMoveAction::finish(bool cancelPlayerMove) {
    setActive(false);
    if (cancelPlayerMove && m_dungeon != nullptr && actorIsLive() && isPlayer()) {
        if (const std::shared_ptr<Actor::IPlayerLayerLink>& layer = m_dungeon->getPlayerLayer()) {
            layer->cancelMove();
        }
    }
}

void CCellMoveAction::drawAction() {
    if (!m_window) {
        return;
    }
    if (Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue()) {
        // Only the window is queued here; the slide shows through the actor's own draw offset. The
        // queued call holds its own copy of the window handle, so it does not reach back into this
        // action when it runs.
        queue->addRenderQueue(kWindowDrawPriority, [window = m_window] { window->draw(); });
    }
}

} // namespace Fenmoor::Action
