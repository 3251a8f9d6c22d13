#pragma once

#include "tools/floor-plan/FloorPlan.h"
#include "tools/floor-plan/PlanArrays.h"

#include <array>
#include <string>

namespace Fenmoor::Tools::FloorPlan {

// The four chip layers of the demo tile set, in the order a floor adds them: what each layer
// covers, the drawing layer it is named after, its picture and whether it is drawn from edge
// pieces. The water comes third: the renderer cuts the left quarters of the third layer from
// lower rows of its picture, which is how the water's left and right shores differ (the walls'
// picture is the same in every row, so their place in the list does not matter; the drawing
// layers' names, not the list, put the walls in front of the water). The glow is drawn over the
// walls and behind whatever stands on the floor.
enum class EChipLayerKind { Floor, Water, Wall, Glow };

struct CDemoChipLayer {
    EChipLayerKind kind;
    const char* layerName;
    const char* picture;
    bool edge;
};

const std::array<CDemoChipLayer, 4>& demoChipLayers();

// The chip cell of a point for a layer, in the Map table's chip record form {present, chip
// index, column, row} (present 1, or all of {0, -1, 0, 0} for a cell without a chip):
//   Floor: every cell that is not None, one of the eight stones of the floor picture;
//   Water: every Water cell; Wall: every Wall and HardWall cell (edge pieces, so the column and
//   row are 0); Glow: a lamp at each end of a room's top wall, with its light over the corner
//   beyond (see PlanChips.cpp).
CArrayRecord chipRecord(const CFloorPlan& plan, EChipLayerKind kind, Dungeon::CPoint point);

// A layer's chip cells for the whole plan, one record per cell in row order, in Base64.
std::string encodeChipArray(const CFloorPlan& plan, EChipLayerKind kind);

} // namespace Fenmoor::Tools::FloorPlan
