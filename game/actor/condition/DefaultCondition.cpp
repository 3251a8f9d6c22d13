#include "game/actor/condition/DefaultCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/TurnController.h"

#include <algorithm>

namespace Fenmoor::Actor::Condition {

void CDefaultCondition::TurnEvent::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    serializer.serializeValue(actorID);
    serializer.serializeValue(dueTurn);
    serializer.serializeValue(targetID);
    serializer.serialize(script);
}

void CDefaultCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_inRoomCheck);
    serializer.serializeVector(m_turnEvents, true);
    m_room = nullptr;
    m_monsterHouseID = -1;
}

void CDefaultCondition::onArrival() {
    m_room = nullptr;
    m_monsterHouseID = -1;
}

void CDefaultCondition::onChangeFloor() {
    m_room = nullptr;
    m_turnEvents.clear();
    m_monsterHouseID = -1;
}

void CDefaultCondition::addTurnEvent(const std::u16string& script, int32_t delay, const CActor* target) {
    TurnEvent event;
    const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    const Dungeon::CTurnController* turns = dungeon ? dungeon->getTurnController().get() : nullptr;
    if (delay >= 0 && turns != nullptr) {
        event.actorID = getOwner() != nullptr ? static_cast<int32_t>(getOwner()->getUniqueID()) : 0;
        event.dueTurn = turns->getTurnCount() + delay;
        event.targetID = target != nullptr ? static_cast<int32_t>(target->getUniqueID()) : 0;
        event.script = script;
    }
    m_turnEvents.push_back(std::move(event));
}

bool CDefaultCondition::removeTurnEvent(const std::u16string& script, const CActor* target) {
    const size_t before = m_turnEvents.size();
    std::erase_if(m_turnEvents, [&](const TurnEvent& event) {
        return event.script == script &&
               (target == nullptr || event.targetID == static_cast<int32_t>(target->getUniqueID()));
    });
    return m_turnEvents.size() != before;
}

} // namespace Fenmoor::Actor::Condition
