#include "game/actor/Player.h"

namespace Fenmoor::Actor {

// The record events of a turn start (unlock type 0) and of a floor change (type 5) unlock
// nothing in this game, so the player raises none.

void CPlayer::onTurn(Action::CActionManager& actions) {
    CActor::onTurn(actions);
    if (m_playerLayer != nullptr) {
        m_playerLayer->onPlayerTurn(actions);
    }
}

void CPlayer::onEnterTurn(Action::CActionManager& actions) {
    if (m_playerLayer != nullptr) {
        m_playerLayer->clearEndTurnRequest();
        m_playerLayer->onEnterPlayerTurn();
    }
    CActor::onEnterTurn(actions);
}

void CPlayer::onDamage() {
    if (!isAlive()) {
        getActorStatus().setLife(0.0f);
    }
}

void CPlayer::onChangeFloor() {
    CActor::onChangeFloor();
    if (m_playerLayer != nullptr) {
        m_playerLayer->clearMoveState();
        m_playerLayer->clearEndTurnRequest();
    }
}

} // namespace Fenmoor::Actor
