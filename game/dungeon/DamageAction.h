#pragma once

#include "game/dungeon/ScriptingAction.h"
#include "game/item/DamageRecords.h"

namespace Fenmoor::Action {

// Shows a damage an actor took (its flash and floating number): the damage script runs with
// the owner and the action's own copy of the result.
class CDamageAction : public CScriptingAction {
public:
    static constexpr const char16_t* kScript = u"Script/Lib/Game/Action/Action/CallOnDamageAction.lua";

    CDamageAction(Actor::CActor* owner, const CDamageResult& result);

    bool initialize() override;

    const CDamageResult& getResult() const { return m_result; }

private:
    CDamageResult m_result;
};

} // namespace Fenmoor::Action
