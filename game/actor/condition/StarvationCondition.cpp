#include "game/actor/condition/StarvationCondition.h"

#include "engine/serialization/Serializer.h"

namespace Fenmoor::Actor::Condition {

void CStarvationCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_lastHunger);
    serializer.serializeValue(m_hungerTimer);
    serializer.serializeValue(m_starveMessageIndex);
    serializer.serializeValue(m_starving);
}

void CStarvationCondition::begin(int32_t) {
    setActive(true);
    m_starving = 1;
}

void CStarvationCondition::end() {
    setActive(false);
    m_starving = 0;
    m_starveMessageIndex = 0;
}

} // namespace Fenmoor::Actor::Condition
