#pragma once

#include "game/script/ScriptCommandBase.h"
#include "game/script/ScriptTable.h"

#include <lua5.1/lua.hpp>

namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::ScriptCommand {

// The table `Item`: one item at a time, given as light userdata and checked against the items
// that exist, with the sub-tables `Status` (the item's parameter block), `Factory` and
// `Action`. It keeps nothing per state.
class CItemCommand : public CScriptCommandBase<CItemCommand> {
public:
    bool registerTable(CScriptController* controller) override;
};

// The live item of argument `index`, or null for anything else (a freed item included).
Item::CItem* itemArgument(lua_State* L, int index);

} // namespace Fenmoor::ScriptCommand
