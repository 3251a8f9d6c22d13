#pragma once

#include "game/core/script/ScriptCommand.h"
#include "game/core/script/ScriptContexts.h"

#include <memory>

namespace Fenmoor {

// A new binding object of the table, made as the game's contexts make it (over the game
// manager's renderer and virtual key). Null for a table that is not built yet.
std::shared_ptr<IScriptCommand> createScriptCommand(ScriptTableId table);

// Makes every new script state start with the `Lua` table and registers every table's factory
// by its name. The application calls this once at start-up; tests and tools that run scripts
// call it too.
void installScriptBindings();
// Takes back installScriptBindings.
void uninstallScriptBindings();

} // namespace Fenmoor
