/*
 * Runs the turn order as a state machine over two lists, with m_actorPhase telling which of the
 * two current-holder pointers counts. update() enters a waiting holder, lets it act through
 * onTurn, and ends its turn through the exit functions, which call nextTurn() once the holder's
 * count is used up. nextTurn() walks the list of the phase and starts a new cycle after the last
 * holder. Hooks and scripts may remove holders in the middle of a step, so holders are copied into
 * shared pointers and the current one is read again after each entry.
 */
#include "game/dungeon/TurnController.h"

#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/MapCell.h"

#include <limits>

namespace Fenmoor::Dungeon {

namespace {

// The position of the object in the list, or -1.
template <typename T> int32_t indexIn(const Tavrin::System::shared_vector_ptr<T>& list, const T* object) {
    if (object == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == object) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

template <typename T>
bool insertHolder(Tavrin::System::shared_vector_ptr<T>& list, const std::shared_ptr<T>& holder,
                  int32_t index) {
    // An index equal to the size appends: with three holders 0 to 3 are accepted and 4 is refused.
    // Refusing duplicates keeps each holder at one position, which the searches by pointer rely
    // on.
    if (!holder || index < 0 || static_cast<size_t>(index) > list.size() ||
        indexIn(list, holder.get()) >= 0) {
        return false;
    }
    return list.insert(static_cast<size_t>(index), holder);
}

// A holder that becomes current starts with its full number of actions.
void giveFullTurn(CTurn& holder) {
    holder.setTurnCount(holder.getMaxTurnCount());
}

// What a holder leaving the turn order keeps: no turn in progress, one action, no cell.
void leaveTurnOrder(CTurn& holder, CCellObject& object) {
    holder.setTurnState(CTurn::TurnState_Waiting);
    holder.setTurnCount(1);
    if (CMapCell* cell = object.getCell()) {
        cell->removeCellObject(&object);
    }
}

} // namespace

CTurnController::CTurnController() {
    clear();
}

CTurnController::~CTurnController() {
    clear();
}

// Drops the lists directly: unlike removeActor() and removeLandform(), it sends no "onRemove" and
// takes nothing off its cell.
void CTurnController::clear() {
    m_turnCount = 1;
    m_newCycle = false;
    m_actors.clear();
    m_landforms.clear();
    m_currentActor.reset();
    m_currentLandform.reset();
    m_suspend = false;
    m_actorPhase = true;
}

bool CTurnController::insertActor(const std::shared_ptr<Actor::CActor>& actor, int32_t index, bool skip) {
    if (!insertHolder(m_actors, actor, index)) {
        return false;
    }
    // A false skip leaves a flag that was set earlier as it is.
    if (skip) {
        actor->setSkip(true);
    }
    CPathGrid* grid = nullptr;
    if (const auto dungeon = CGameManager::getInstance()->getDungeon()) {
        if (const auto& map = dungeon->getMap()) {
            grid = &map->getPathGrid();
        }
    }
    actor->getPathFinder().attach(actor->getMovableCellTable(), grid);
    actor->getPathFinder().setMover(actor.get());
    return true;
}

bool CTurnController::addActor(const std::shared_ptr<Actor::CActor>& actor, bool skip) {
    return insertActor(actor, getActorCount(), skip);
}

bool CTurnController::insertLandform(const std::shared_ptr<CLandform>& landform, int32_t index, bool skip) {
    if (!insertHolder(m_landforms, landform, index)) {
        return false;
    }
    if (skip) {
        landform->setSkip(true);
    }
    return true;
}

bool CTurnController::addLandform(const std::shared_ptr<CLandform>& landform, bool skip) {
    return insertLandform(landform, getLandformCount(), skip);
}

std::shared_ptr<Actor::CActor> CTurnController::removeActor(const Actor::CActor* actor) {
    const int32_t at = findActor(actor);
    if (at < 0) {
        return nullptr;
    }
    std::shared_ptr<Actor::CActor> held = m_actors[static_cast<size_t>(at)];
    // Sent before anything changes, so the script still finds the actor on its cell and in the
    // turn order.
    if (held->getCell() != nullptr) {
        held->callEvent("onRemove", nullptr);
    }
    // The turn must move on while the actor is still listed, because nextTurn() finds the
    // successor from its position. With A, B, C listed and B current, C becomes current with a
    // full count before B is taken out.
    if (m_currentActor == held) {
        nextTurn();
        // The only actor of a floor without landforms wraps around to itself.
        if (m_currentActor == held) {
            m_currentActor.reset();
        }
    }
    leaveTurnOrder(*held, *held);
    held->setDrawOffset(CDrawOffset{});
    m_actors.remove(held.get());
    return held;
}

std::shared_ptr<CLandform> CTurnController::removeLandform(const CLandform* landform) {
    const int32_t at = findLandform(landform);
    if (at < 0) {
        return nullptr;
    }
    std::shared_ptr<CLandform> held = m_landforms[static_cast<size_t>(at)];
    if (held->getCell() != nullptr) {
        held->callEvent(u"onRemove", {});
    }
    // No wrap-around check is needed here: after the last landform nextTurn() clears
    // m_currentLandform and returns to the actor phase.
    if (m_currentLandform == held) {
        nextTurn();
    }
    leaveTurnOrder(*held, *held);
    held->setDrawOffset(CDrawOffset{});
    m_landforms.remove(held.get());
    return held;
}

CDungeon* CTurnController::owningDungeon() const {
    const std::shared_ptr<CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    // A controller that is not the current dungeon's gets null. It then never counts as cleared,
    // and its dead holders are removed through this class instead of the dungeon.
    return dungeon && dungeon->getTurnController().get() == this ? dungeon.get() : nullptr;
}

bool CTurnController::isCleared() const {
    const CDungeon* dungeon = owningDungeon();
    return dungeon != nullptr && dungeon->isCleared();
}

// --- the per-frame step ---

void CTurnController::update(Action::CActionManager& actions) {
    if (m_suspend) {
        return;
    }
    // While suspended the new-cycle flag keeps its value; past this point it is lowered even if
    // the step stops at a busy action queue.
    m_newCycle = false;
    if (m_actors.empty() || actions.isBusy()) {
        return;
    }
    // Happens after clear() or setCurrentActor() with an empty pointer. Only a waiting actor is
    // refilled, so one in the middle of its turn keeps the actions it has left.
    if (m_actorPhase && !m_currentActor) {
        m_currentActor = m_actors.front();
        if (m_currentActor->getTurnState() == CTurn::TurnState_Waiting) {
            giveFullTurn(*m_currentActor);
        }
    }
    const auto isPlayer = [](const std::shared_ptr<Actor::CActor>& actor) {
        return actor && actor->getActorType() == Actor::CActor::ActorType_Player;
    };
    while (!actions.isBlocking()) {
        // Each cycle ends at the player's entry; a floor whose player has left the turn order
        // (fallen, waiting for the game over) runs at most one cycle a frame instead of never
        // ending the frame.
        if (m_newCycle && !isPlayer(m_actors.empty() ? nullptr : m_actors.front())) {
            return;
        }
        // Held for the step: a holder may leave the turn order while its own hooks run.
        const std::shared_ptr<Actor::CActor> actor = m_actorPhase ? m_currentActor : nullptr;
        const std::shared_ptr<CLandform> landform = m_actorPhase ? nullptr : m_currentLandform;
        CTurn* holder = m_actorPhase ? static_cast<CTurn*>(actor.get()) : landform.get();
        if (holder == nullptr) {
            return;
        }
        bool entered = false;
        if (holder->getTurnState() == CTurn::TurnState_Waiting) {
            // A cleared floor enters nobody; without this stop a holder other than the player
            // would be exited again and again.
            if (!enterCurrentTurn(actions)) {
                return;
            }
            entered = true;
        }
        // The entry may have skipped or removed the holder chosen above, and may even have changed
        // the phase, so both are read again here.
        if (m_actorPhase) {
            const std::shared_ptr<Actor::CActor> current = m_currentActor;
            if (!current) {
                return;
            }
            // Still waiting after its entry means that onEnterTurn already ended the turn, so the
            // actor exits without onTurn.
            if (current->getTurnState() == CTurn::TurnState_Waiting) {
                exitActorTurn(actions, *current);
                // When an actor entered in this pass hands over to the player, the step ends here
                // and the player is entered in a later frame.
                if (m_actorPhase && isPlayer(m_currentActor) && entered) {
                    return;
                }
                continue;
            }
            // In a later frame the player's state is no longer waiting, so entered stays false,
            // this block is passed over and onTurn is reached.
            if (isPlayer(current) && entered) {
                if (CDungeon* dungeon = owningDungeon(); dungeon != nullptr && dungeon->getMap()) {
                    dungeon->getMap()->getPathGrid().clearMarkers();
                }
                return;
            }
            current->onTurn(actions);
            // An actor that has not finished is called again by a later update, once the actions
            // it queued are done.
            if (current->getTurnState() != CTurn::TurnState_Waiting) {
                return;
            }
            exitActorTurn(actions, *current);
            if (m_actorPhase && isPlayer(m_currentActor) && entered) {
                return;
            }
            continue;
        }
        const std::shared_ptr<CLandform> current = m_currentLandform;
        if (!current) {
            return;
        }
        if (current->getTurnState() != CTurn::TurnState_Waiting) {
            current->onTurn(actions);
            if (current->getTurnState() != CTurn::TurnState_Waiting) {
                return;
            }
        }
        exitLandformTurn(actions, *current);
    }
}

bool CTurnController::enterCurrentTurn(Action::CActionManager& actions) {
    if (m_actorPhase) {
        const std::shared_ptr<Actor::CActor> actor = m_currentActor;
        // True here means only that the floor is not cleared; update() notices the missing holder
        // itself.
        return actor ? enterActorTurn(actions, *actor) : true;
    }
    const std::shared_ptr<CLandform> landform = m_currentLandform;
    return landform ? enterLandformTurn(actions, *landform) : true;
}

bool CTurnController::enterActorTurn(Action::CActionManager& actions, Actor::CActor& actor) {
    if (isCleared()) {
        return false;
    }
    // The whole turn passes, however many actions the holder had. The flag is lowered first, so
    // the recursion does not skip the same holder again when the order wraps around to it.
    if (actor.isSkip()) {
        actor.setSkip(false);
        nextTurn();
        return enterCurrentTurn(actions);
    }
    if (!actor.isAlive()) {
        // Leaving the turn order moves the turn on to the next holder.
        if (CDungeon* dungeon = owningDungeon()) {
            dungeon->removeActor(&actor);
        } else {
            removeActor(&actor);
        }
        return enterCurrentTurn(actions);
    }
    collectDeadActor();
    actor.setTurnState(CTurn::TurnState_Entered);
    actor.onEnterTurn(actions);
    // A hook that set the state back to waiting has ended the turn; setting Acting regardless
    // would start it again.
    if (m_currentActor && m_currentActor->getTurnState() != CTurn::TurnState_Waiting) {
        actor.setTurnState(CTurn::TurnState_Acting);
    }
    actor.setTurnCount(actor.getTurnCount() - 1);
    return true;
}

bool CTurnController::enterLandformTurn(Action::CActionManager& actions, CLandform& landform) {
    if (isCleared()) {
        return false;
    }
    if (landform.isSkip()) {
        landform.setSkip(false);
        nextTurn();
        return enterCurrentTurn(actions);
    }
    collectDeadActor();
    CLandformParameter& status = landform.getStatus();
    if (status.recharging != 0) {
        // Its entry already ran when an actor ended its turn on it.
        status.recharging = 0;
    } else {
        landform.setTurnState(CTurn::TurnState_Entered);
        landform.onEnterTurn(actions);
    }
    if (m_currentLandform && m_currentLandform->getTurnState() != CTurn::TurnState_Waiting) {
        landform.setTurnState(CTurn::TurnState_Acting);
    }
    // The action is used up even when the entry was left out above, so a trap that was already set
    // off still passes the turn on at its exit.
    landform.setTurnCount(landform.getTurnCount() - 1);
    return true;
}

void CTurnController::exitActorTurn(Action::CActionManager& actions, Actor::CActor& actor) {
    actor.onExitTurn(actions);
    CLandform* trap = nullptr;
    if (const CMapCell* cell = actor.getCell()) {
        trap = static_cast<CLandform*>(cell->findObject(CellObjectType_Landform));
    }
    // With recharging already 1, a second actor ending its turn here before the trap's own entry
    // does not set it off again. Life is tested after onExitTurn, which may have changed it.
    if (trap != nullptr && actor.isAlive() && !trap->isSkip() && trap->getStatus().recharging == 0) {
        trap->onEnterTurn(actions);
        trap->getStatus().recharging = 1;
    }
    collectDeadActor();
    // The count drops at entry, not here. A holder with two actions goes from 2 to 1, stays
    // current after its first exit and is entered again; at 0 the turn passes on.
    if (actor.getTurnCount() <= 0) {
        nextTurn();
    }
}

void CTurnController::exitLandformTurn(Action::CActionManager& actions, CLandform& landform) {
    landform.onExitTurn(actions);
    collectDeadActor();
    if (landform.getTurnCount() <= 0) {
        nextTurn();
    }
}

void CTurnController::collectDeadActor() {
    CDungeon* dungeon = owningDungeon();
    // The test comes before the decrement, so four actors are visited as 3, 2, 1 and index 0 is
    // left out. Going backwards, a removal does not shift the entries still to be visited.
    for (size_t i = m_actors.size(); i-- > 1;) {
        if (i >= m_actors.size()) {
            continue; // an "onRemove" script took more than one actor away
        }
        if (m_actors[i]->isAlive()) {
            continue;
        }
        // This copy keeps the actor alive while the list gives up its own share.
        const std::shared_ptr<Actor::CActor> actor = m_actors[i];
        if (dungeon) {
            dungeon->removeActor(actor.get());
        } else {
            removeActor(actor.get());
        }
    }
    for (size_t i = m_landforms.size(); i-- > 0;) {
        if (i >= m_landforms.size()) {
            continue;
        }
        // Only exactly zero removes a landform; one with a negative number stays.
        if (m_landforms[i]->getStatus().turnsLeft != 0) {
            continue;
        }
        const std::shared_ptr<CLandform> landform = m_landforms[i];
        if (dungeon) {
            dungeon->removeLandform(landform.get());
        } else {
            removeLandform(landform.get());
        }
    }
}

void CTurnController::nextTurn() {
    if (m_actorPhase) {
        const int32_t at = findActor(m_currentActor.get());
        if (at < 0) {
            return;
        }
        if (static_cast<size_t>(at) + 1 < m_actors.size()) {
            m_currentActor = m_actors[static_cast<size_t>(at) + 1];
            giveFullTurn(*m_currentActor);
            return;
        }
        // Dropped as the phase changes, so the two current pointers are not both set. Two actors
        // and one landform run as actor 0, actor 1, landform 0, then actor 0 again with the
        // counter one higher.
        m_currentActor.reset();
        if (!m_landforms.empty()) {
            m_currentLandform = m_landforms.front();
            m_actorPhase = false;
            giveFullTurn(*m_currentLandform);
            return;
        }
        beginCycle();
        return;
    }
    const int32_t at = findLandform(m_currentLandform.get());
    if (at < 0) {
        return;
    }
    if (static_cast<size_t>(at) + 1 < m_landforms.size()) {
        m_currentLandform = m_landforms[static_cast<size_t>(at) + 1];
        giveFullTurn(*m_currentLandform);
        return;
    }
    m_currentLandform.reset();
    beginCycle();
}

void CTurnController::beginCycle() {
    m_actorPhase = true;
    m_currentActor = m_actors.empty() ? nullptr : m_actors.front();
    // A counter a script set to the largest value stays there.
    if (m_turnCount < std::numeric_limits<int32_t>::max()) {
        ++m_turnCount;
    }
    // Set even when the counter stays at its limit, because update() needs it to stop a floor
    // without a player after one cycle.
    m_newCycle = true;
    if (m_currentActor) {
        giveFullTurn(*m_currentActor);
    }
}

bool CTurnController::setCurrentActor(const std::shared_ptr<Actor::CActor>& actor) {
    if (actor && findActor(actor.get()) < 0) {
        return false;
    }
    // The actor keeps its turn state and count; unlike nextTurn(), this gives no full turn. With
    // an empty pointer the next working step starts from the front of the list.
    m_currentActor = actor;
    m_currentLandform.reset();
    m_actorPhase = true;
    return true;
}

std::shared_ptr<Actor::CActor> CTurnController::getActor(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_actors.size()) {
        return nullptr;
    }
    return m_actors[static_cast<size_t>(index)];
}

std::shared_ptr<CLandform> CTurnController::getLandform(uint32_t index) const {
    // An index past the end (a script's) gives none rather than reading past the list.
    return index < m_landforms.size() ? m_landforms[index] : nullptr;
}

Actor::CActor* CTurnController::getActorFromUniqueID(uint32_t uniqueID) const {
    for (const auto& actor : m_actors) {
        if (actor->getUniqueID() == uniqueID) {
            return actor.get();
        }
    }
    return nullptr;
}

int32_t CTurnController::getActorIndex(const Actor::CActor* actor) const {
    const int32_t at = findActor(actor);
    // Since 0 is also the front position, the result cannot show absence; code in this class that
    // must know uses findActor(), which gives -1.
    return at < 0 ? 0 : at;
}

int32_t CTurnController::getLandformIndex(const CLandform* landform) const {
    const int32_t at = findLandform(landform);
    return at < 0 ? 0 : at;
}

int32_t CTurnController::findActor(const Actor::CActor* actor) const {
    return indexIn(m_actors, actor);
}

int32_t CTurnController::findLandform(const CLandform* landform) const {
    return indexIn(m_landforms, landform);
}

} // namespace Fenmoor::Dungeon
