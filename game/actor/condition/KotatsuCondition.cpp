/*
 * A change of floor calls the empty end(), so an active condition survives it.
 */
#include "game/actor/condition/KotatsuCondition.h"

namespace Fenmoor::Actor::Condition {

void CKotatsuCondition::begin(int32_t) {}

void CKotatsuCondition::end() {}

void CKotatsuCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
