/*
 * Hands a damage result to the action's script.
 */
#include "game/dungeon/DamageAction.h"

namespace Fenmoor::Action {

CDamageAction::CDamageAction(Actor::CActor* owner, const CDamageResult& result)
    : CScriptingAction(kScript, owner), m_result(result) {}

bool CDamageAction::initialize() {
    // The script receives the address of the action's own copy, not the caller's result.
    callAction("initialize", {static_cast<void*>(getOwnerActor()), static_cast<void*>(&m_result)});
    return true;
}

} // namespace Fenmoor::Action
