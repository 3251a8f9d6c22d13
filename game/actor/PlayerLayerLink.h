#pragma once

namespace Fenmoor::Action {
class CActionManager;
}

namespace Fenmoor::Actor {

// What the player actor asks of the dungeon's player layer (input and heads-up display) while
// a floor is played. The scene side implements it; the dungeon sets it on the player when it
// builds the layer and clears it when the floor ends.
class IPlayerLayerLink {
public:
    virtual ~IPlayerLayerLink() = default;

    // Reads the user's keys, queues the player's actions and ends the turn when they are done.
    virtual void onPlayerTurn(Action::CActionManager& actions) = 0;
    // Asks the layer to end the player's turn at its next step (`Actor.endPlayerTurn`).
    virtual void requestEndTurn() = 0;
    // Forgets an end-of-turn request not yet carried out.
    virtual void clearEndTurnRequest() = 0;
    // Clears the movement state: the dashing state, the release latch and the dash room.
    virtual void clearMoveState() = 0;
};

} // namespace Fenmoor::Actor
