#pragma once

#include "game/script/ScriptCommandBase.h"

namespace Fenmoor::ScriptCommand {

// The table `Actor`: one actor at a time, given as light userdata and checked against the
// actors that exist. Built so far: the identifier tables with `isActorGroup`, the actor's
// identity, the draw scales and the sub-table `Status`.
class CActorCommand : public CScriptCommandBase<CActorCommand> {
public:
    bool registerTable(CScriptController* controller) override;
};

} // namespace Fenmoor::ScriptCommand
