#pragma once

#include "game/dungeon/Action.h"

namespace Fenmoor::Action {

// A plain wait: blocks the queue for the given seconds of frame time.
class CTimerAction : public CAction {
public:
    explicit CTimerAction(float seconds) : m_remaining(seconds) {}

    void updateAction() override;
    float getRemainingTime() const { return m_remaining; }

private:
    float m_remaining;
};

} // namespace Fenmoor::Action
