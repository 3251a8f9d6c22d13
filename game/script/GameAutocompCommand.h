#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The table Game.Autocomp: the item-name completion. `insert(id)` teaches it an item's words;
// `searchPrefix(prefix, category)` gives the names of the category whose reading starts with
// the prefix, as a table 1..n.
extern const ScriptTableEntry kGameAutocompTable[];

} // namespace Fenmoor::ScriptCommand
