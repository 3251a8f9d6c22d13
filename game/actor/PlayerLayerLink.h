#pragma once

#include "game/core/manager/SceneSide.h"

namespace Fenmoor::Action {
class CActionManager;
}

namespace Fenmoor::Actor {

// What the player actor and the floor ask of the dungeon's player layer (input and heads-up
// display) while a floor is played. The scene side makes it (ISceneSide::createPlayerLayer)
// and it is pushed like any layer; the dungeon sets it on the player when it builds the layer
// and clears it when the floor ends.
class IPlayerLayerLink : public ISceneLayer {
public:
    // Reads the user's keys, queues the player's actions and ends the turn when they are done.
    virtual void onPlayerTurn(Action::CActionManager& actions) = 0;
    // Asks the layer to end the player's turn at its next step (`Actor.endPlayerTurn`).
    virtual void requestEndTurn() = 0;
    // The player's turn begins again.
    virtual void onEnterPlayerTurn() {}
    // Forgets an end-of-turn request not yet carried out.
    virtual void clearEndTurnRequest() = 0;
    // Clears the movement state: the dashing state, the release latch and the dash room.
    virtual void clearMoveState() = 0;
    // When an action or a landform takes control of the player: clears the process-wide dash
    // flag and the layer's dash state, and puts the player's animation speed back to 1.
    virtual void resetMoveState() = 0;
    // When a move is called off (the move choice closed): clears the layer's dash state and
    // its pending end-of-turn request; the dash flag and the animation speed stay.
    virtual void cancelMove() = 0;
};

} // namespace Fenmoor::Actor
