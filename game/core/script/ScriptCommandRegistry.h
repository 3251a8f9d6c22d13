#pragma once

#include "game/core/script/ScriptCommand.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Fenmoor {

// Makes a new binding object of one global table.
using ScriptCommandFactory = std::function<std::shared_ptr<IScriptCommand>()>;

// The binding tables by global name ("Actor", "PellowLib", ...). The script API layer, which
// sits above the game model, registers the factory of each table it builds; the game model
// (cell objects, landforms, the dungeon) asks for its tables by name. Registration happens at
// start-up; look-ups come from any thread.

// Registers the factory of the table, replacing an earlier one of that name. An empty factory
// removes the name.
void registerScriptCommandFactory(std::string_view name, ScriptCommandFactory factory);
// Forgets every registered factory (the end of the program, tests).
void clearScriptCommandFactories();
// True when a factory is registered for the name.
bool hasScriptCommandFactory(std::string_view name);

// A new binding object of the named table. A name without a factory, or whose factory makes
// nothing, gets a placeholder that registers an empty global table of that name, so that a
// state asking for a table that is not built yet still sets up, with its tables in order.
std::shared_ptr<IScriptCommand> createScriptCommandByName(std::string_view name);

} // namespace Fenmoor
