#pragma once

#include "game/script/ScriptCommandBase.h"

#include <lua5.1/lua.hpp>

namespace Fenmoor::ScriptCommand {

// The table `Event`: builds events on the current floor's event layer, their pages and the
// pages' commands. No script context adds it; it is kept so that the set of tables is whole.
// Keeps nothing per state.
class CEventCommand : public CScriptCommandBase<CEventCommand> {
public:
    bool registerTable(CScriptController* controller) override;
};

} // namespace Fenmoor::ScriptCommand
