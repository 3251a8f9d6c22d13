#pragma once

#include "tools/floor-plan/FloorPlan.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace Fenmoor::Tools::FloorPlan {

// One 16-byte record of a map array: four little-endian signed 32-bit fields.
using CArrayRecord = std::array<int32_t, 4>;

// The cell-type record of a cell: {1, 0, type mod 4, type div 4}; None is all zeros.
CArrayRecord cellTypeRecord(const CPlanCell& cell);
// The room-data record of a cell: {1, 0, 1, 0} for a room cell, {1, 0, 2, 0} for a gate, zeros
// otherwise.
CArrayRecord roomDataRecord(const CPlanCell& cell);

// One record per cell of the plan in row order, as little-endian bytes in Base64.
std::string encodePlanArray(const CFloorPlan& plan,
                            const std::function<CArrayRecord(Dungeon::CPoint)>& record);

// The arrays of the whole plan, one record per cell in row order, in Base64.
std::string encodeCellTypeArray(const CFloorPlan& plan);
std::string encodeRoomDataArray(const CFloorPlan& plan);

// The floor's Lua file: a chunk returning {width, height, startX, startY, cellTypes, rooms,
// chips}, chips being the demo chip layers in order ({name, picture, edge, cells}, PlanChips.h),
// headed by comments that show the plan, its size, start and rooms. `sourceName` names the plan
// in the heading. The plan must have a start.
std::string writePlanLua(const CFloorPlan& plan, const std::string& sourceName);

} // namespace Fenmoor::Tools::FloorPlan
