#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The sub-table `Item.Status`: an item's parameter block field by field. Every function takes
// the item as argument 1; for a refused item a getter returns nil and a setter does nothing.
extern const ScriptTableEntry kItemStatusTable[];

} // namespace Fenmoor::ScriptCommand
