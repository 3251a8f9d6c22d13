#pragma once

#include "game/script/ScriptCommandBase.h"

namespace Fenmoor::ScriptCommand {

// The table `Actor`: one actor at a time, given as light userdata and checked against the
// actors that exist (a refused actor gives nil results and changes nothing). Its sub-tables
// live in sources of their own: `Status`, `Condition`, `Action`, `Item` and `Event`; the
// floor and script-call functions too (ActorFloorFunctions, ActorScriptCalls).
class CActorCommand : public CScriptCommandBase<CActorCommand> {
public:
    bool registerTable(CScriptController* controller) override;
};

} // namespace Fenmoor::ScriptCommand
