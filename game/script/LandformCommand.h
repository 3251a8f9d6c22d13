#pragma once

#include "game/script/ScriptCommandBase.h"
#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The table `Landform`: one landform at a time, given as light userdata and checked against
// the landforms that exist, with the identifier table `LandformIDs` and the sub-tables
// `Status` (the landform's status block), `Action` (its scripted actions) and `Item` (the items
// it holds). It keeps nothing per state.
class CLandformCommand : public CScriptCommandBase<CLandformCommand> {
public:
    bool registerTable(CScriptController* controller) override;
};

} // namespace Fenmoor::ScriptCommand
