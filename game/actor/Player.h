#pragma once

#include "game/actor/Actor.h"
#include "game/actor/PlayerLayerLink.h"

namespace Fenmoor::Actor {

// The one actor the user controls. While a floor is played it reaches the dungeon's player
// layer, which reads the keys and queues its actions; without a layer (the world map) the
// player's turn is its script's alone.
class CPlayer : public CActor {
public:
    CPlayer() = default;

    int32_t getActorType() const override { return ActorType_Player; }

    // The script's turn step, then the layer's.
    void onTurn(Action::CActionManager& actions) override;
    // An end-of-turn request left from an earlier turn does not end the new one.
    void onEnterTurn(Action::CActionManager& actions) override;
    // A player below 1.0 life has exactly 0, so that every later check sees it dead.
    void onDamage() override;
    // Besides the actor's own floor change, the layer forgets its movement state and any
    // pending end-of-turn request.
    void onChangeFloor() override;

    IPlayerLayerLink* getPlayerLayer() const { return m_playerLayer; }
    void setPlayerLayer(IPlayerLayerLink* layer) { m_playerLayer = layer; }

private:
    IPlayerLayerLink* m_playerLayer = nullptr;
};

} // namespace Fenmoor::Actor
