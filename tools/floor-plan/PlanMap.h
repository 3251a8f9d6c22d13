#pragma once

#include "game/dungeon/Map.h"
#include "tools/floor-plan/FloorPlan.h"

namespace Fenmoor::Tools::FloorPlan {

// Makes the map the plan describes: its cells and their types, the start and, when the plan
// has rooms, those rooms with their gates in place of the one room create() makes; then links
// the map (rooms, path grid, ponds). False when the map refuses the size or the link fails.
bool buildMap(const CFloorPlan& plan, uint32_t cellSize, Dungeon::CMap& map);

} // namespace Fenmoor::Tools::FloorPlan
