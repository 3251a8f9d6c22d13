/*
 * Puts off a script call until a set turn and hands it to the action requests once that turn is
 * reached. The constructor turns a delay into an absolute due turn, execute compares it with the
 * running count, and reset empties the event. The turn order is held weakly, so it has to be
 * locked for each use and may be gone by then.
 */
#include "game/dungeon/TurnEvent.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/core/manager/ActionRequests.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/TurnController.h"

namespace Fenmoor::Dungeon {

namespace {

std::shared_ptr<CTurnController> currentTurnController() {
    const std::shared_ptr<CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    return dungeon ? dungeon->getTurnController() : nullptr;
}

} // namespace

CTurnEvent::CTurnEvent() : m_turnController(currentTurnController()) {}

CTurnEvent::CTurnEvent(uint32_t actorID, int32_t delay, const std::u16string& script, uint32_t targetID)
    : CTurnEvent() {
    const std::shared_ptr<CTurnController> turns = m_turnController.lock();
    if (delay < 0 || !turns) {
        return;
    }
    m_actorID = static_cast<int32_t>(actorID);
    // The turn counter saturates well below the top, so the sum cannot leave the range.
    const int64_t due = static_cast<int64_t>(turns->getTurnCount()) + delay;
    // With the count at 120 and a delay of 5 the event is due at 125.
    m_dueTurn = due > INT32_MAX ? INT32_MAX : static_cast<int32_t>(due);
    m_targetID = static_cast<int32_t>(targetID);
    m_script = script;
}

void CTurnEvent::reset() {
    m_actorID = 0;
    m_targetID = 0;
    m_dueTurn = kNoTurn;
    m_script.clear();
    m_turnController = currentTurnController();
}

std::shared_ptr<CTurnController> CTurnEvent::turnController() {
    std::shared_ptr<CTurnController> turns = m_turnController.lock();
    if (!turns) {
        turns = currentTurnController();
        m_turnController = turns;
    }
    return turns;
}

void CTurnEvent::execute() {
    const std::shared_ptr<CTurnController> turns = turnController();
    if (!turns || m_dueTurn > turns->getTurnCount()) {
        return;
    }
    Actor::CActor* actor = turns->getActorFromUniqueID(static_cast<uint32_t>(m_actorID));
    Actor::CActor* target = turns->getActorFromUniqueID(static_cast<uint32_t>(m_targetID));
    // An empty event can pass the due check with its due turn of -1; the sign test keeps it from
    // asking for a script.
    if (actor != nullptr && m_dueTurn >= 0) {
        CGameManager::getInstance()->getActionRequests().pushScripting(m_script, actor, target);
    }
    // This also clears a due event whose actor is gone, and it has to follow the push, which reads
    // m_script.
    reset();
}

void CTurnEvent::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    // The turn order is not stored; turnController looks up the current one when the binding has
    // lapsed.
    serializer.serializeValue(m_actorID);
    serializer.serializeValue(m_dueTurn);
    serializer.serializeValue(m_targetID);
    serializer.serialize(m_script);
}

} // namespace Fenmoor::Dungeon
