#pragma once

#include "game/actor/Actor.h"

namespace Fenmoor::Actor {

// A monster. Enemies grow to level 4 at most.
class CEnemy : public CActor {
public:
    static constexpr int32_t kEnemyMaxLevel = 4;

    CEnemy() { setMaxLevel(kEnemyMaxLevel); }

    int32_t getActorType() const override { return ActorType_Enemy; }
};

} // namespace Fenmoor::Actor
