#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The sub-table `Map.Renderer`: the current dungeon's map renderer (offsets, shake, focus,
// darkness, blind, the light window) and its minimap's switches. Without a current dungeon,
// or before the dungeon has made the renderer (the minimap: before the floor set-up), a
// getter returns no value and a setter does nothing.
extern const ScriptTableEntry kMapRendererTable[];

} // namespace Fenmoor::ScriptCommand
