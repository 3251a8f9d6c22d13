/*
 * Default turn hooks: entering returns the holder to waiting, exiting does nothing.
 */
#include "game/dungeon/Turn.h"

namespace Fenmoor::Dungeon {

void CTurn::onEnterTurn(Action::CActionManager&) {
    m_turnState = TurnState_Waiting;
}

void CTurn::onExitTurn(Action::CActionManager&) {}

} // namespace Fenmoor::Dungeon
