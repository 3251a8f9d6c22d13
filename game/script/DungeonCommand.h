#pragma once

#include "game/script/ScriptCommandBase.h"

namespace Fenmoor::ScriptCommand {

// The table `Dungeon`: the floor being played (the game manager's current dungeon). Its
// functions live in sources of their own, grouped by subject (DungeonFloorFunctions: the floor's
// state and the requests that leave it; DungeonTerrainFunctions: sight, rooms, terrain and lines
// of fire); this source holds the registration order of the whole table. It keeps nothing per
// state.
class CDungeonCommand : public CScriptCommandBase<CDungeonCommand> {
public:
    bool registerTable(CScriptController* controller) override;
};

} // namespace Fenmoor::ScriptCommand
