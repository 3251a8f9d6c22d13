/*
 * Brings a new enemy onto the floor in two phases. On the loader thread, load builds the enemy,
 * has place put it on a cell and prepares the effect; the game thread then starts, updates, draws
 * and ends the action from what load left behind. m_enemy is set only once placement succeeded, so
 * an empty m_enemy tells the later steps that the arrival failed, and an empty m_effect that there
 * is nothing to play.
 */
#include "game/dungeon/ArrivalActorAction.h"

#include "game/actor/Actor.h"
#include "game/actor/Enemy.h"
#include "game/actor/PlayerLayerLink.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/FrameSection.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/ScriptingAction.h"

namespace Fenmoor::Action {

namespace {

bool inMap(const Dungeon::CMap& map, Dungeon::CPoint point) {
    return point.x >= 0 && point.y >= 0 && point.x < map.getWidth() && point.y < map.getHeight();
}

} // namespace

CArrivalActorAction::CArrivalActorAction(std::u16string directory, Dungeon::CPoint point, bool firstTurn,
                                         int32_t level, bool replace)
    : m_directory(std::move(directory)), m_point(point), m_firstTurn(firstTurn), m_level(level),
      m_replace(replace) {}

CArrivalActorAction::~CArrivalActorAction() = default;

void CArrivalActorAction::load() {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    if (!dungeon || !dungeon->getMap()) {
        return;
    }
    std::shared_ptr<Actor::CActor> enemy;
    // The turn order is read and the unique id drawn under the lock.
    const bool entered = Dungeon::runInFrameSection([&] {
        if (!dungeon->isMaxActor()) {
            enemy = std::make_shared<Actor::CEnemy>();
        }
    });
    if (!entered || !enemy) {
        return;
    }
    // Hidden from the start: an arrival in sight must stay unseen until the countdown has run, and
    // one out of sight is shown again below.
    enemy->setVisible(false);
    if (!enemy->setup(m_directory)) {
        return;
    }
    bool placed = false;
    bool inSight = false;
    const bool done = Dungeon::runInFrameSection([&] {
        placed = place(enemy);
        if (placed) {
            const Actor::CActor* player = dungeon->getPlayer();
            inSight = player != nullptr && dungeon->checkCellObjectInActorSight(enemy.get(), player);
            if (inSight) {
                if (dungeon->getPlayerLayer()) {
                    dungeon->getPlayerLayer()->resetMoveState();
                }
            } else {
                enemy->setVisible(true);
            }
        }
    });
    if (!done || !placed) {
        return;
    }
    m_enemy = enemy;
    if (!inSight) {
        m_countdown = 0;
        // Being inactive, the action does not wait for the message log in the manager's queue.
        // startAction makes it active again, and its first update ends it for lack of an effect.
        setActive(false);
        return;
    }
    m_effect = std::make_shared<CScriptingAction>(kEffectScript, enemy.get());
    m_effect->load();
    m_countdown = kFadeInFrames;
    setActive(true);
}

bool CArrivalActorAction::place(const std::shared_ptr<Actor::CActor>& enemy) {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    Dungeon::CMap& map = *dungeon->getMap();
    // The enemy joins the turn order before it has a cell, so the failure path below must take it
    // out again.
    dungeon->addTurnActor(enemy, m_firstTurn);
    // In effect the enemy lets its first turn pass exactly when it is not to act at once.
    enemy->setSkip(!m_firstTurn);
    if (m_replace && inMap(map, m_point)) {
        Dungeon::CCellObject* standing = map.getCell(m_point)->findObject(Dungeon::CellObjectType_Actor);
        // The player is never replaced.
        if (standing != nullptr && standing != dungeon->getPlayer()) {
            dungeon->removeActor(static_cast<Actor::CActor*>(standing));
        }
    }
    // From here on m_point is the cell actually given, no longer the wanted one. The replacement
    // above needs the wanted cell and so comes first.
    m_point = dungeon->putCellObjectAround(enemy.get(), m_point, false, kPlaceRange);
    const Dungeon::CMapCell* cell = inMap(map, m_point) ? map.getCell(m_point) : nullptr;
    // A point off the map, or a cell type whose masked movable value is 0 for this enemy, counts
    // as not placed.
    if (cell == nullptr ||
        (enemy->getMovableCellType(cell->getCellType()) & Actor::CActor::kMovableCostMask) == 0) {
        dungeon->removeActor(enemy.get());
        return false;
    }
    enemy->playMotion(u"Walk", false, true, true);
    enemy->callEvent("onArrival", nullptr);
    if (m_level > 0) {
        enemy->gradeUp(m_level);
    }
    return true;
}

void CArrivalActorAction::startAction() {
    if (!m_enemy) {
        setActive(false);
        return;
    }
    if (m_effect) {
        m_effect->startAction();
    }
    setActive(true);
}

// The first 20 updates count from 20 down to 0, and the 21st makes the enemy visible. If the
// effect ends sooner, the action ends with it and endAction shows the enemy instead.
void CArrivalActorAction::updateAction() {
    if (m_countdown > 0) {
        --m_countdown;
    } else if (m_enemy) {
        m_enemy->setVisible(true);
    }
    if (!m_effect) {
        setActive(false);
        return;
    }
    m_effect->updateAction();
    setActive(m_effect->isActive());
}

void CArrivalActorAction::endAction() {
    if (!m_enemy) {
        return;
    }
    m_enemy->setVisible(true);
    if (m_effect) {
        m_effect->endAction();
    }
}

void CArrivalActorAction::drawAction() {
    if (m_enemy && m_enemy->isVisible() && m_effect) {
        m_effect->drawAction();
    }
}

} // namespace Fenmoor::Action
