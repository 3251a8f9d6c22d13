#pragma once

#include "game/script/ScriptCommandBase.h"

namespace Fenmoor::ScriptCommand {

// The table `Actor`: one actor at a time, given as light userdata and checked against the
// actors that exist. Built so far: the identifier tables with `isActorGroup`, the actor's
// identity, draw offset, directory, blown-out flag, cell, life and turn, the draw scales and
// the sub-tables `Status` and `Turn`.
class CActorCommand : public CScriptCommandBase<CActorCommand> {
public:
    bool registerTable(CScriptController* controller) override;
};

} // namespace Fenmoor::ScriptCommand
