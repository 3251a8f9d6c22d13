/*
 * Counts the wait down by each frame's step and deactivates it at zero or below.
 */
#include "game/dungeon/TimerAction.h"

#include "game/core/manager/GameManager.h"

namespace Fenmoor::Action {

void CTimerAction::updateAction() {
    m_remaining -= CGameManager::getInstance()->getFrameStep();
    if (m_remaining <= 0.0f) {
        setActive(false);
    }
}

} // namespace Fenmoor::Action
