#pragma once

#include "game/actor/Actor.h"

namespace Fenmoor::Actor {

// A character that talks and acts by its script without fighting the player.
class CNonPlayer : public CActor {
public:
    CNonPlayer() = default;

    int32_t getActorType() const override { return ActorType_NonPlayer; }
};

} // namespace Fenmoor::Actor
