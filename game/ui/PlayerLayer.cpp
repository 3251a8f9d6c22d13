/*
 * Turns the keys into the player's turn: steps, dashes, attacks, rests, turning on the spot, the
 * menu and the map view. `onPlayerTurn` runs one mode per call, chosen by `m_inputState`; idle
 * mode enters the others, and they go back to idle when their key is let go or, for the menu, when
 * its stack is empty. An accepted step ends the turn through `endTurn`, and a dash goes on from
 * turn to turn in `continueDash` until the surroundings, a refused move or a new message stops it.
 * `update` serves only a replay's viewer, and `draw` queues the mode's overlay.
 */
#include "game/ui/PlayerLayer.h"

#include "engine/graphics/RenderQueue.h"
#include "engine/input/VirtualKey.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/BlindCondition.h"
#include "game/actor/condition/ConfusionCondition.h"
#include "game/actor/condition/StarvationCondition.h"
#include "game/core/manager/GameManager.h"
#include "game/data/replay/ReplayController.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/CellMoveAction.h"
#include "game/dungeon/DashFlag.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/DungeonTexture.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/MiniMapRenderer.h"
#include "game/ui/GameMenu.h"
#include "platform/Log.h"

#include <cmath>
#include <string>

namespace Fenmoor::SceneLayer {

namespace {

using Actor::Condition::CBlindCondition;
using Actor::Condition::CConfusionCondition;
using Actor::Condition::CStarvationCondition;

// The offsets of the eight directions, clockwise from north.
constexpr int32_t kDirectionDX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t kDirectionDY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

bool runsOver(uint32_t cellType) {
    return cellType == CPlayerLayer::kCellFloor || cellType == CPlayerLayer::kCellBrink;
}

} // namespace

// The layer keeps a plain pointer to the dungeon and uses it again in its destructor, so the
// dungeon must outlive it.
CPlayerLayer::CPlayerLayer(Dungeon::CDungeon& dungeon, Actor::CActor& player)
    : m_pDungeon(&dungeon), m_pPlayer(&player) {
    CGameManager* game = CGameManager::getInstance();
    if (Tavrin::Graphics::ITavrinRenderer* renderer = game->getRenderer()) {
        m_pSprite = renderer->getSprite();
    }
    m_pGameMenu = std::make_shared<CGameMenu>(dungeon, player);
    m_pVirtualKey = game->getVirtualKey();
    m_pArrow4 = Dungeon::loadDungeonTexture(kArrow4Path);
    m_pArrow8 = Dungeon::loadDungeonTexture(kArrow8Path);
    if (const std::shared_ptr<Dungeon::CMessageManager>& log = dungeon.getMessageManager()) {
        log->addMessageEventListener(this);
    }
}

CPlayerLayer::~CPlayerLayer() {
    if (const std::shared_ptr<Dungeon::CMessageManager>& log = m_pDungeon->getMessageManager()) {
        // The log was given a bare `this`, so it has to forget the layer before the layer goes.
        log->removeMessageEventListener(this);
    }
}

bool CPlayerLayer::setup() {
    setAlive(true);
    return true;
}

// --- the player's turn ---

void CPlayerLayer::onPlayerTurn(Action::CActionManager& actions) {
    if (!isFocused()) {
        return;
    }
    // Fetched on each call, so the modes below read the keys the game manager gives out now.
    m_pVirtualKey = CGameManager::getInstance()->getVirtualKey();
    traceTurnDuringReplay();
    // `exchange` reads and clears a request in one step, so it is served once. Both requests come
    // before the key check and so work without keys too.
    if (m_bEndTurnRequest.exchange(false)) {
        endTurn();
    }
    if (m_bFastWait.exchange(false)) {
        setSpeed(kNormalSpeed);
    }
    if (!m_pVirtualKey) {
        return;
    }
    switch (m_inputState) {
    case InputState_Idle:
        updateIdle(actions);
        break;
    case InputState_Menu:
        updateMenu();
        break;
    case InputState_Turn:
        updateTurnMode();
        break;
    case InputState_Diagonal:
        updateDiagonalMode(actions);
        break;
    case InputState_MapView:
        updateMapView();
        break;
    default:
        break;
    }
}

void CPlayerLayer::updateIdle(Action::CActionManager& actions) {
    // Movement comes first: a true result means that the frame is used up, even when no turn was
    // ended, and the other keys are not read.
    if (!isPlayerWaiting() || updateMovement(actions)) {
        return;
    }
    Tavrin::InputSystem::TvVirtualKey& keys = *m_pVirtualKey;
    if (keys.isPress(Key_Turn)) {
        m_inputState = InputState_Turn;
        if (keys.isPush(Key_Turn) && !m_pPlayer->isCondition(CBlindCondition::kType)) {
            turnToNeighbour();
        }
    } else if (keys.isPush(Key_Menu)) {
        if (const std::shared_ptr<Dungeon::CMessageManager>& log = m_pDungeon->getMessageManager()) {
            log->clearQuickLog();
        }
        m_pGameMenu->openRootMenu();
        m_inputState = InputState_Menu;
        m_pGameMenu->playSystemSound(CGameMenu::kSoundDecide);
    } else if ((keys.isPress(Key_Attack) && keys.getHoldCount(Key_Attack) >= kAttackRepeatFrames) ||
               keys.isPush(Key_Attack)) {
        if (m_pPlayer->isCondition(CConfusionCondition::kType)) {
            m_pPlayer->setDirection(CGameManager::getInstance()->drawRange(0, 7));
        }
        m_pPlayer->callCommand(u"doActorAttack", {});
    } else if (keys.isPush(Key_Shoot)) {
        m_pPlayer->callCommand(u"doActorShoot", {});
    } else if (keys.isPress(Key_Diagonal)) {
        m_inputState = InputState_Diagonal;
    } else if (keys.isPush(Key_Map)) {
        m_inputState = InputState_MapView;
    }
}

bool CPlayerLayer::updateMovement(Action::CActionManager& actions) {
    Tavrin::InputSystem::TvVirtualKey& keys = *m_pVirtualKey;
    const bool starving = m_pPlayer->isCondition(CStarvationCondition::kType);
    // A rest: the turn passes without an action, fast while nobody is in sight.
    if (!starving && keys.isPress(Key_Dash) && keys.isPress(Key_Attack)) {
        // The speed stays up until the next `onPlayerTurn` finds `m_bFastWait` and lowers it. A
        // starving player can neither rest this way nor dash.
        setSpeed(kFastSpeed);
        m_bFastWait.store(true);
        if (!m_pDungeon->checkActorExistInSight(m_pPlayer)) {
            Dungeon::setDashing(true);
        }
        endTurn();
        return true;
    }
    // A dash under way needs no key held: it goes on until `continueDash`, a message or a reset
    // ends it.
    if (m_bDashing.load()) {
        return continueDash(actions);
    }
    // After a dash no step starts before every direction key was let go.
    if (m_bReleaseLatch && anyDirectionHeld()) {
        return true;
    }
    stopMoving();
    setSpeed(kNormalSpeed);

    CStep step = chooseStep(false, false);
    if (step.direction < 0) {
        m_lastMoveDirection = -1;
        stopMoving();
        return false;
    }
    confuse(step);
    const Dungeon::CPoint from = playerPoint();
    const Dungeon::CPoint target{from.x + step.dx, from.y + step.dy};
    if (keys.isPress(Key_Dash) && !starving) {
        Dungeon::setDashing(true);
        m_bDashing.store(true);
        m_dashDX = step.dx;
        m_dashDY = step.dy;
        recordAround(from);
        // The room of the first target, not of the start: a dash from a room into a corridor takes
        // the corridor as its ground and is not stopped at its second step.
        m_pDashRoom = roomAt(target);
        m_bReleaseLatch = true;
    } else {
        stopMoving();
    }
    m_lastMoveDirection = step.direction;
    // A refused step returns false, so `updateIdle` still reads the other keys in this frame.
    if (pushMove(actions, target)) {
        endTurn();
        return true;
    }
    return false;
}

// Makes one step of a running dash. The result is always true, so a dash that stops uses up the
// frame but leaves the turn with the player. `m_bReleaseLatch` stays set, and `updateMovement`
// takes no new step until the direction keys are up.
bool CPlayerLayer::continueDash(Action::CActionManager& actions) {
    const Dungeon::CPoint at = playerPoint();
    uint32_t types[8] = {};
    bool objects[8] = {};
    m_pDungeon->getAroundCellTypes(at.x, at.y, types, objects);
    bool stop = false;
    bool plain = true;
    for (int32_t d = 0; d < 8; ++d) {
        // With open ground and no objects on all eight sides, the checks below are skipped and the
        // recorded surroundings stay as they were.
        plain = plain && runsOver(types[d]) && !objects[d];
    }
    if (!plain) {
        // The three cells ahead must be empty; the cells ahead and to each side must not open
        // up (a branch or the corridor's end).
        const int32_t facing = m_pPlayer->getDirection();
        for (int32_t k = 0; k < 5; ++k) {
            // Runs from two places left of the facing to two places right; the added 8 keeps the
            // remainder from being negative. Facing 0 gives 6, 7, 0, 1, 2: k = 1 to 3 are the
            // three cells ahead, even k the two sides and straight ahead.
            const int32_t d = ((facing - 2 + k) % 8 + 8) % 8;
            if (k >= 1 && k <= 3 && objects[d]) {
                stop = true;
            }
            // Only a cell that is open now can stop the dash, and only if its movable type differs
            // from the recorded one; a side that closes up is ignored.
            if (k % 2 == 0 && runsOver(types[d]) &&
                m_pPlayer->getMovableCellType(types[d]) != m_pPlayer->getMovableCellType(m_aroundTypes[d])) {
                stop = true;
            }
            m_aroundTypes[d] = types[d];
            m_aroundObjects[d] = objects[d];
        }
    }
    if (stop) {
        m_bDashing.store(false);
        setSpeed(kNormalSpeed);
        return true;
    }
    const Dungeon::CPoint target{at.x + m_dashDX, at.y + m_dashDY};
    const std::shared_ptr<Dungeon::CMap>& map = m_pDungeon->getMap();
    // Entering or leaving a room ends the dash before the step is made. Cells without a room give
    // null and compare equal, so a corridor does not break it.
    if (map && map->contains(target) && roomAt(target) != m_pDashRoom) {
        m_bDashing.store(false);
        return true;
    }
    if (pushMove(actions, target)) {
        setSpeed(kFastSpeed);
        endTurn();
    } else {
        m_bDashing.store(false);
    }
    return true;
}

// Two keys give a diagonal at once, while a single key must first be held for `kSingleKeyFrames`,
// which leaves time for the second key of a diagonal. `exactHold` accepts a single key on that one
// frame only, so a held key counts once. No step is the empty `CStep`, which callers know by its
// negative direction.
CPlayerLayer::CStep CPlayerLayer::chooseStep(bool diagonalsOnly, bool exactHold) const {
    const Tavrin::InputSystem::TvVirtualKey& keys = *m_pVirtualKey;
    struct Pair {
        uint32_t first;
        uint32_t second;
        int32_t direction;
    };
    static constexpr Pair kPairs[] = {
        {Key_Up, Key_Right, 1}, {Key_Down, Key_Right, 3}, {Key_Down, Key_Left, 5}, {Key_Up, Key_Left, 7}};
    for (const Pair& pair : kPairs) {
        if (keys.isPress(pair.first) && keys.isPress(pair.second)) {
            return {pair.direction, kDirectionDX[pair.direction], kDirectionDY[pair.direction]};
        }
    }
    if (diagonalsOnly) {
        return {};
    }
    struct Single {
        uint32_t key;
        int32_t direction;
    };
    static constexpr Single kSingles[] = {{Key_Up, 0}, {Key_Down, 4}, {Key_Right, 2}, {Key_Left, 6}};
    for (const Single& single : kSingles) {
        const uint32_t hold = keys.isPress(single.key) ? keys.getHoldCount(single.key) : 0;
        if (keys.isPress(single.key) && (exactHold ? hold == kSingleKeyFrames : hold >= kSingleKeyFrames)) {
            return {single.direction, kDirectionDX[single.direction], kDirectionDY[single.direction]};
        }
    }
    return {};
}

// Only the offsets change; `step.direction` stays that of the keys. A dash begun while confused
// keeps the drawn offsets for its later steps.
void CPlayerLayer::confuse(CStep& step) const {
    if (!m_pPlayer->isCondition(CConfusionCondition::kType)) {
        return;
    }
    CGameManager* game = CGameManager::getInstance();
    step.dx = game->drawRange(-1, 1);
    step.dy = game->drawRange(-1, 1);
}

// The action is pushed whatever comes of it; `isActive`, read after the push, tells callers
// whether to end the turn.
bool CPlayerLayer::pushMove(Action::CActionManager& actions, Dungeon::CPoint target) {
    auto move = std::make_shared<Action::CCellMoveAction>(m_pPlayer, target);
    actions.pushAction(move);
    return move->isActive();
}

void CPlayerLayer::updateMenu() {
    // After the last menu closes, the next call only changes the state and idle mode runs on the
    // one after, so the key that closed the menu does not act again at once.
    if (m_pGameMenu->getStackSize() == 0) {
        m_inputState = InputState_Idle;
        return;
    }
    m_pGameMenu->update();
}

void CPlayerLayer::updateTurnMode() {
    if (!m_pVirtualKey->isPress(Key_Turn)) {
        m_inputState = InputState_Idle;
        return;
    }
    const CStep step = chooseStep(false, true);
    // A single key turns the player once per hold, a held pair on each call; no turn is spent.
    if (step.direction >= 0) {
        m_pPlayer->setDirection(step.direction);
        m_pPlayer->playMotion(u"Walk", false, true, true);
    }
}

void CPlayerLayer::updateDiagonalMode(Action::CActionManager& actions) {
    if (!m_pVirtualKey->isPress(Key_Diagonal)) {
        m_inputState = InputState_Idle;
        return;
    }
    // The mode outlasts the turn: while the key is held, the next diagonal step waits here until
    // the turn comes back.
    if (!isPlayerWaiting()) {
        return;
    }
    CStep step = chooseStep(true, false);
    if (step.direction < 0) {
        return;
    }
    confuse(step);
    const Dungeon::CPoint from = playerPoint();
    if (pushMove(actions, {from.x + step.dx, from.y + step.dy})) {
        endTurn();
    }
}

// While the map key is held the HUD gives way to the minimap, veiled underneath. The veil is
// this layer's own flag: the show flag belongs to the item symbols and would override the
// script's force-hide.
void CPlayerLayer::updateMapView() {
    Dungeon::CMiniMapRenderer* miniMap = m_pDungeon->getMiniMapRenderer();
    const bool held = m_pVirtualKey->isPress(Key_Map);
    if (!held) {
        m_inputState = InputState_Idle;
    }
    // Runs on the releasing call too, with `held` false, which brings the HUD back and lifts the
    // veil before idle mode takes over.
    m_pDungeon->setHudVisible(!held);
    if (miniMap != nullptr) {
        miniMap->setVeiled(held);
    }
}

void CPlayerLayer::turnToNeighbour() {
    const Dungeon::CPoint at = playerPoint();
    const std::vector<Actor::CActor*> around = m_pDungeon->getAroundActorList(at.x, at.y);
    const int32_t facing = m_pPlayer->getDirection();
    // Starts one past the facing and goes clockwise, leaving out the facing itself, so repeated
    // presses move on from neighbour to neighbour. Facing 6 tries 7, 0, 1 and so on up to 5.
    for (int32_t i = 1; i < 8; ++i) {
        const int32_t direction = (facing + i) % 8;
        for (Actor::CActor* actor : around) {
            if (actor == nullptr || actor->getCell() == nullptr || !actor->isVisible() ||
                !actor->getActorStatus().isVisible()) {
                continue;
            }
            if (Dungeon::CDungeon::getDirection(at, actor->getCell()->getPoint()) == direction) {
                m_pPlayer->setDirection(direction);
                m_pPlayer->playMotion(u"Walk", false, true, true);
                return;
            }
        }
    }
}

// --- the movement state ---

void CPlayerLayer::recordAround(Dungeon::CPoint at) {
    m_pDungeon->getAroundCellTypes(at.x, at.y, m_aroundTypes, m_aroundObjects);
}

void CPlayerLayer::stopMoving() {
    Dungeon::setDashing(false);
    m_bDashing.store(false);
    m_bReleaseLatch = false;
    m_pDashRoom = nullptr;
}

void CPlayerLayer::clearMoveState() {
    m_bDashing.store(false);
    m_bReleaseLatch = false;
    m_pDashRoom = nullptr;
}

void CPlayerLayer::resetMoveState() {
    Dungeon::setDashing(false);
    clearMoveState();
    setSpeed(kNormalSpeed);
}

// Drops a pending end of turn as well, but leaves the shared dashing flag and the speed alone.
void CPlayerLayer::cancelMove() {
    clearMoveState();
    m_bEndTurnRequest.store(false);
}

// Heard from the message log. The flags are tested before they are cleared, so the speed is reset
// only when a dash or a fast rest is on. `m_bReleaseLatch` stays set: after a dash broken by a
// message the direction keys must be let go before the next step.
void CPlayerLayer::onAddMessage() {
    if (m_bDashing.load() || m_bFastWait.load()) {
        setSpeed(kNormalSpeed);
    }
    m_bDashing.store(false);
    m_bFastWait.store(false);
    Dungeon::setDashing(false);
}

// --- the player ---

void CPlayerLayer::endTurn() {
    m_pPlayer->setTurnState(Dungeon::CTurn::TurnState_Waiting);
}

void CPlayerLayer::setSpeed(float speed) {
    m_pPlayer->setAnimationSpeed(speed);
}

// True while the turn is the player's to use: `endTurn` sets `TurnState_Waiting`, and any other
// state counts as her turn.
bool CPlayerLayer::isPlayerWaiting() const {
    return m_pPlayer->getTurnState() != Dungeon::CTurn::TurnState_Waiting;
}

bool CPlayerLayer::anyDirectionHeld() const {
    for (uint32_t key : {Key_Up, Key_Right, Key_Down, Key_Left}) {
        if (m_pVirtualKey->isPress(key)) {
            return true;
        }
    }
    return false;
}

// A recorded run is written one action per turn, its keys placed on the frame her turn comes
// back; this line tells that frame (stderr with TAVRIN_DEBUG=1), once per turn.
void CPlayerLayer::traceTurnDuringReplay() {
    if (m_bTurnTraced || !isPlayerWaiting()) {
        return;
    }
    m_bTurnTraced = true;
    const auto* replay =
        dynamic_cast<const Replay::CReplayController*>(CGameManager::getInstance()->getReplayControl());
    if (replay == nullptr || replay->getMode() != Replay::CReplayController::eModePlayback) {
        return;
    }
    const Dungeon::CPoint at = playerPoint();
    const float life = m_pPlayer->getActorStatus().getLife();
    Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Debug,
                               "player's turn at replay frame " + std::to_string(replay->getFrameCounter()) +
                                   ": cell " + std::to_string(at.x) + "," + std::to_string(at.y) + ", life " +
                                   std::to_string(std::lround(life)));
}

Dungeon::CPoint CPlayerLayer::playerPoint() const {
    const Dungeon::CMapCell* cell = m_pPlayer->getCell();
    return cell != nullptr ? cell->getPoint() : Dungeon::CDungeon::kNonePoint;
}

Dungeon::CRoom* CPlayerLayer::roomAt(Dungeon::CPoint point) const {
    const std::shared_ptr<Dungeon::CMap>& map = m_pDungeon->getMap();
    const Dungeon::CMapCell* cell = map ? map->getCell(point) : nullptr;
    return cell != nullptr ? cell->getRoom() : nullptr;
}

// --- the frame ---

void CPlayerLayer::update() {
    auto* replay = dynamic_cast<Replay::CReplayController*>(CGameManager::getInstance()->getReplayControl());
    if (replay == nullptr || replay->getMode() != Replay::CReplayController::eModePlayback) {
        return;
    }
    // The recorded keys say what the player did; the viewer's own hands are the live keys.
    const std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> live =
        CGameManager::getInstance()->getLiveVirtualKey();
    if (!live) {
        return;
    }
    const uint32_t index = replay->getSpeedIndex();
    if (live->isPush(Key_Left) || live->isPush(Key_Down)) {
        // Unsigned on purpose: from 0 it wraps to 0xFFFFFFFF, whose remainder is 0 again.
        replay->setPlaybackSpeed((index - 1u) % 5u);
    } else if (live->isPush(Key_Right) || live->isPush(Key_Up)) {
        // The speeds form a ring in this direction: from 4 it goes to 0.
        replay->setPlaybackSpeed((index + 1u) % 5u);
    }
    if (live->isPush(Key_Dash)) {
        replay->stopPlayback();
        m_pDungeon->jumpScene(kResultScene);
    }
}

void CPlayerLayer::draw() {
    if (Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue()) {
        queue->addRenderQueue(kOverlayPriority, [layer = weak_from_this()] {
            if (const std::shared_ptr<CSceneLayer> alive = layer.lock()) {
                static_cast<CPlayerLayer&>(*alive).drawOverlay();
            }
        });
    }
}

void CPlayerLayer::drawOverlay() {
    switch (m_inputState) {
    case InputState_Menu:
        // The stack may be empty for a frame, since `updateMenu` leaves the menu state only at its
        // next call.
        if (m_pGameMenu->getStackSize() != 0) {
            m_pGameMenu->draw();
        }
        break;
    case InputState_Turn:
    case InputState_Diagonal: {
        const Tavrin::Graphics::TvTexturePtr& arrows =
            m_inputState == InputState_Turn ? m_pArrow8 : m_pArrow4;
        if (m_pSprite == nullptr || !arrows) {
            break;
        }
        const auto width = static_cast<float>(arrows->getWidth());
        const auto height = static_cast<float>(arrows->getHeight());
        // Named so that it lives to the end of the case and covers the draw.
        const Tavrin::Graphics::TvSpriteStateScope state(m_pSprite);
        m_pSprite->draw(arrows.get(), {kArrowX, kArrowY, kArrowX + width, kArrowY + height}, nullptr);
        break;
    }
    default:
        break;
    }
}

} // namespace Fenmoor::SceneLayer
