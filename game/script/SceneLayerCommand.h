#pragma once

#include "game/script/ScriptCommandBase.h"

#include <lua5.1/lua.hpp>

namespace Fenmoor::ScriptCommand {

// The table `SceneLayer`: the game's layer stack as a script sees it (its count, whether it
// runs, focus handling) and the pushes of the two script-driven layers, a story layer and a
// general-window layer. A pushed layer joins the stack at the next frame. Keeps nothing per
// state.
class CSceneLayerCommand : public CScriptCommandBase<CSceneLayerCommand> {
public:
    bool registerTable(CScriptController* controller) override;
};

} // namespace Fenmoor::ScriptCommand
