#pragma once

#include "engine/system/SharedVectorPtr.h"

#include <cstdint>
#include <memory>

namespace Fenmoor::Action {
class CActionManager;
}
namespace Fenmoor::Actor {
class CActor;
}

namespace Fenmoor::Dungeon {

class CDungeon;
class CLandform;

// Decides who acts on the floor: the actors in turn order (the player first), then the
// landforms, then the actors again with the turn counter one higher. It holds the floor's
// actors and landforms, each at most once, and the current holder, which is always a member
// of its list or none. Used on the game thread, and on the dungeon loader while the game
// thread shows only the loading screen.
class CTurnController {
public:
    CTurnController();
    virtual ~CTurnController();
    CTurnController(const CTurnController&) = delete;
    CTurnController& operator=(const CTurnController&) = delete;

    // Turn 1, actor phase, both lists empty, no current holder, not suspended.
    void clear();

    // The per-frame step. Nothing while suspended, without actors or while any action is
    // queued or runs. Otherwise it steps holders through their turns until a blocking action is
    // queued, a holder has not finished, or the player's turn has just been entered (its
    // `onTurn` runs from the next frame on). While the dungeon's cleared flag is set no turn is
    // entered and the step ends there.
    void update(Action::CActionManager& actions);
    // Enters the holder's turn: a skipped holder passes (and the next one is entered), a dead
    // actor leaves the floor (and the new current holder is entered). False when no turn could
    // be entered because the dungeon is cleared.
    bool enterActorTurn(Action::CActionManager& actions, Actor::CActor& actor);
    bool enterLandformTurn(Action::CActionManager& actions, CLandform& landform);
    // Ends the holder's turn; the turn passes on once its actions are used up. An actor ending
    // its turn on a trap sets the trap off at once, and the trap's own entry later in the cycle
    // is skipped.
    void exitActorTurn(Action::CActionManager& actions, Actor::CActor& actor);
    void exitLandformTurn(Action::CActionManager& actions, CLandform& landform);

    // Inserts the actor before position index; with skip its next turn passes. Binds the
    // actor's path search to its movable-cell table and the current floor's grid. False, with
    // nothing changed, for no actor, an index outside 0..count or an actor already listed.
    bool insertActor(const std::shared_ptr<Actor::CActor>& actor, int32_t index, bool skip);
    bool addActor(const std::shared_ptr<Actor::CActor>& actor, bool skip);
    // The same for landforms, without the path search.
    bool insertLandform(const std::shared_ptr<CLandform>& landform, int32_t index, bool skip);
    bool addLandform(const std::shared_ptr<CLandform>& landform, bool skip);

    // Takes the actor out of the turn order: "onRemove" while it stands on a cell, the turn
    // moved on when it was the current holder, its turn reset, off its cell with its draw
    // offset cleared. Its shared pointer, or empty when it was not listed.
    std::shared_ptr<Actor::CActor> removeActor(const Actor::CActor* actor);
    std::shared_ptr<CLandform> removeLandform(const CLandform* landform);
    // Removes every dead actor except the one at index 0 (the player), from the last to the
    // second, and every landform with no turns left, from the last to the first. When this is
    // the current dungeon's turn order they leave through the dungeon, which keeps them alive
    // until its next update (a holder may be collected while its own turn step runs).
    void collectDeadActor();
    // Makes the next holder current: the next actor, then the landforms, then the first actor
    // with the counter one higher and the new-cycle flag set. Nothing when the current holder
    // is not in its list. A holder that becomes current gets its full turn count.
    void nextTurn();

    // The actor at index; empty when index is not below the count.
    std::shared_ptr<Actor::CActor> getActor(int32_t index) const;
    // The first actor in turn order with that unique id, or null.
    Actor::CActor* getActorFromUniqueID(uint32_t uniqueID) const;
    // The position of the holder; 0 when absent (as for the player).
    int32_t getActorIndex(const Actor::CActor* actor) const;
    int32_t getLandformIndex(const CLandform* landform) const;
    // The landform at index of the landform list; empty when index is not below the count.
    std::shared_ptr<CLandform> getLandform(uint32_t index) const;
    int32_t getActorCount() const { return static_cast<int32_t>(m_actors.size()); }
    int32_t getLandformCount() const { return static_cast<int32_t>(m_landforms.size()); }
    const Tavrin::System::shared_vector_ptr<Actor::CActor>& getActorList() const { return m_actors; }
    const Tavrin::System::shared_vector_ptr<CLandform>& getLandformList() const { return m_landforms; }
    const std::shared_ptr<Actor::CActor>& getCurrentActor() const { return m_currentActor; }
    const std::shared_ptr<CLandform>& getCurrentLandform() const { return m_currentLandform; }
    // Makes a listed actor the current holder, in actor phase (empty: no current actor). False,
    // with nothing changed, for an actor that is not listed.
    bool setCurrentActor(const std::shared_ptr<Actor::CActor>& actor);

    // The floor's turn counter, from 1.
    int32_t getTurnCount() const { return m_turnCount; }
    void setTurnCount(int32_t count) { m_turnCount = count; }
    // Set when a turn cycle ended, until the next per-frame step.
    bool isNewCycle() const { return m_newCycle; }
    void setNewCycle(bool newCycle) { m_newCycle = newCycle; }
    bool isSuspend() const { return m_suspend; }
    void setSuspend(bool suspend) { m_suspend = suspend; }
    // True while actors take turns, false while landforms do.
    bool isActorPhase() const { return m_actorPhase; }

private:
    int32_t findActor(const Actor::CActor* actor) const;
    int32_t findLandform(const CLandform* landform) const;
    void beginCycle();
    // Enters the current holder of the phase, if any; the entry's result.
    bool enterCurrentTurn(Action::CActionManager& actions);
    // The dungeon whose turn order this is, or null.
    CDungeon* owningDungeon() const;
    bool isCleared() const;

    int32_t m_turnCount = 1;
    bool m_newCycle = false;
    Tavrin::System::shared_vector_ptr<Actor::CActor> m_actors;
    std::shared_ptr<Actor::CActor> m_currentActor;
    Tavrin::System::shared_vector_ptr<CLandform> m_landforms;
    std::shared_ptr<CLandform> m_currentLandform;
    bool m_suspend = false;
    bool m_actorPhase = true;
};

} // namespace Fenmoor::Dungeon
