#pragma once

#include <cstdint>

namespace Fenmoor::Action {
class CActionManager;
}

namespace Fenmoor::Dungeon {

// What takes turns: actors and landforms. The turn controller sets the turn state when the
// holder's turn starts; the holder (or its script) sets it back to 0 to end the turn.
class CTurn {
public:
    enum ETurnState : int32_t {
        TurnState_Waiting = 0, // waiting, or the turn is over
        TurnState_Entered = 1,
        TurnState_Acting = 2,
    };

    CTurn() = default;
    CTurn(const CTurn&) = delete;
    CTurn& operator=(const CTurn&) = delete;
    virtual ~CTurn() = default;

    // Actions per turn; the controller gives a holder this many when it becomes current.
    virtual int32_t getMaxTurnCount() const { return 1; }
    // Actions left in the current turn.
    virtual int32_t getTurnCount() const { return m_turnCount; }
    virtual void setTurnCount(int32_t count) { m_turnCount = count; }
    // The holder acts, typically by queuing actions.
    virtual void onTurn(Action::CActionManager& actions) = 0;
    // The base ends the turn at once.
    virtual void onEnterTurn(Action::CActionManager& actions);
    virtual void onExitTurn(Action::CActionManager& actions);

    int32_t getTurnState() const { return m_turnState; }
    void setTurnState(int32_t state) { m_turnState = state; }
    // When set, the holder's next turn passes without its hooks, and the flag is cleared.
    bool isSkip() const { return m_skip; }
    void setSkip(bool skip) { m_skip = skip; }

private:
    int32_t m_turnState = TurnState_Waiting;
    int32_t m_turnCount = 1;
    bool m_skip = false;
};

} // namespace Fenmoor::Dungeon
