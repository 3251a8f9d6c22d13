#pragma once

#include "engine/graphics/Point.h"
#include "game/dungeon/Action.h"
#include "game/dungeon/Point.h"

#include <cstdint>
#include <memory>

namespace Fenmoor {
class IGeneralWindow;
}
namespace Fenmoor::Actor {
class CActor;
}
namespace Fenmoor::Item {
class CItem;
}
namespace Fenmoor::Dungeon {
class CDungeon;
}

namespace Fenmoor::Action {

// One step of an actor to a neighbouring cell. The actor stands on the target cell as soon as
// the step begins; the action then slides its drawing there (5 pixels a frame, 50 while
// dashing). An actor the player cannot see steps at once without the slide. A step of the
// player onto an item ends in the pick-up, the shop's item menu or the choice window "移動".
// A second step of an actor whose first is still drawn waits for the first.
//
// Game thread only. The actor is checked against the live actors before every use, so a move
// that outlives its actor ends quietly.
class CCellMoveAction : public CAction {
public:
    static constexpr int32_t kActionType = 1;
    static constexpr float kSpeed = 5.0f;
    static constexpr float kDashSpeed = 50.0f;
    // The diagonal step's factor (deliberately not the square root of 2).
    static constexpr float kDiagonalFactor = 1.2929439544677734f;
    // The choice window's draw priority and frame.
    static constexpr uint32_t kWindowDrawPriority = 5500000;

    enum EState : int8_t {
        State_Moving = 0,
        State_OnItem = 1,
        State_Window = 2,
    };

    // Begins the step when the actor may take it (or waits for its earlier step); otherwise
    // the action is inactive from the start.
    CCellMoveAction(Actor::CActor* actor, Dungeon::CPoint target);
    ~CCellMoveAction() override;

    bool isBlocking() const override { return m_blocking; }
    void updateAction() override;
    void drawAction() override;
    bool isObsolete() const override;
    int32_t getActionType() const override { return kActionType; }

    // Whether the step is (still) allowed; nothing calls it.
    bool isMovable() const;

    Actor::CActor* getActor() const { return m_actor; }
    Dungeon::CPoint getTarget() const { return m_target; }
    int8_t getState() const { return m_state; }
    int8_t getDirection() const { return m_direction; }
    bool isStarted() const { return m_started; }
    bool isBound() const { return m_bound; }
    bool isDiagonal() const { return m_diagonal; }
    Item::CItem* getItem() const { return m_item; }
    Tavrin::Primitive::TvPoint getRemainingOffset() const { return m_remaining; }
    const std::shared_ptr<IGeneralWindow>& getChoiceWindow() const { return m_window; }

private:
    // The handlers answer the next state, or -1 to stay.
    int32_t updateMoving();
    int32_t updateOnItem();
    int32_t updateWindow();
    void chooseDirection();
    void beginStep();
    void openWindow();
    // Ends the action; the player's move choice is called off.
    void finish(bool cancelPlayerMove);
    bool actorIsLive() const;
    bool isPlayer() const;
    float speed() const;
    // The player's camera: the map view scrolled by the remaining offset, the darkness window
    // moved by this frame's step and, on arrival, placed on the target cell.
    void scrollView(Tavrin::Primitive::TvPoint previous) const;
    void placeLight() const;

    Dungeon::CDungeon* m_dungeon = nullptr;
    Actor::CActor* m_actor = nullptr;
    Item::CItem* m_item = nullptr;
    bool m_blocking = false;
    bool m_diagonal = false;
    bool m_started = false;
    int8_t m_state = State_Moving;
    int8_t m_stateStep = 0;
    int8_t m_direction = 0;
    bool m_bound = false;
    Dungeon::CPoint m_target;
    Tavrin::Primitive::TvPoint m_remaining;
    std::shared_ptr<IGeneralWindow> m_window;
    std::shared_ptr<CAction> m_earlier;
};

} // namespace Fenmoor::Action
