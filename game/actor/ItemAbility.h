#pragma once

#include <cstdint>

namespace Fenmoor {

namespace Actor {
class CActor;
}

// Whether the actor's equipped weapon, shield or amulet (asked in that order) has the ability
// in one of its slots; false for no actor.
bool checkItemAbility(const Actor::CActor* actor, uint32_t ability);

} // namespace Fenmoor
