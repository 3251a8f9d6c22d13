#include "tools/floor-plan/PlanChips.h"

namespace Fenmoor::Tools::FloorPlan {

using Dungeon::CPoint;

namespace {

constexpr CArrayRecord kNoChip{0, -1, 0, 0};

// The floor picture holds 4 x 2 stones; a fixed scatter over the cells.
CArrayRecord floorStone(CPoint point) {
    const uint32_t h =
        (static_cast<uint32_t>(point.x) * 73856093u) ^ (static_cast<uint32_t>(point.y) * 19349663u);
    const auto stone = static_cast<int32_t>((h >> 4) % 8);
    return {1, 0, stone % 4, stone / 4};
}

bool isWallType(uint32_t type) {
    return type == Dungeon::CellType_Wall || type == Dungeon::CellType_HardWall;
}

bool isWallAt(const CFloorPlan& plan, CPoint point) {
    return point.x >= 0 && point.y >= 0 && point.x < plan.getWidth() && point.y < plan.getHeight() &&
           isWallType(plan.getCell(point).cellType);
}

// A room's lamps hang at the two top corners of its wall: the wall cells diagonally above its
// top row's ends. The glow layer is drawn in front of whatever stands on the floor, and a
// creature's picture reaches up into the cell above its own, so a lamp's core must lie on a
// wall cell with wall below it as well: over a floor cell, or over the wall straight above
// one, it would wash out whoever stands there. A corner whose cell below is a gate has no lamp.
bool isRoomLamp(const CFloorPlan& plan, CPoint point) {
    for (const CPlanRoom& room : plan.getRooms()) {
        if (point.y != room.top - 1 || (point.x != room.left - 1 && point.x != room.right + 1)) {
            continue;
        }
        if (isWallAt(plan, point) && isWallAt(plan, {point.x, point.y + 1})) {
            return true;
        }
    }
    return false;
}

} // namespace

const std::array<CDemoChipLayer, 4>& demoChipLayers() {
    static const std::array<CDemoChipLayer, 4> layers = {{
        {EChipLayerKind::Floor, "MapGround", "Map/Chip/T01/Floor.png", false},
        {EChipLayerKind::Wall, "MapBackChip2", "Map/Chip/T01/Wall.png", true},
        {EChipLayerKind::Water, "MapBackChip", "Map/Chip/T01/Water.png", true},
        {EChipLayerKind::Glow, "MapAddChip", "Map/Chip/T01/Glow.png", false},
    }};
    return layers;
}

CArrayRecord chipRecord(const CFloorPlan& plan, EChipLayerKind kind, CPoint point) {
    const uint32_t type = plan.getCell(point).cellType;
    switch (kind) {
    case EChipLayerKind::Floor:
        return type != Dungeon::CellType_None ? floorStone(point) : kNoChip;
    case EChipLayerKind::Water:
        return type == Dungeon::CellType_Water ? CArrayRecord{1, 0, 0, 0} : kNoChip;
    case EChipLayerKind::Wall:
        return isWallType(type) ? CArrayRecord{1, 0, 0, 0} : kNoChip;
    case EChipLayerKind::Glow:
        return isRoomLamp(plan, point) ? CArrayRecord{1, 0, 0, 0} : kNoChip;
    }
    return kNoChip;
}

std::string encodeChipArray(const CFloorPlan& plan, EChipLayerKind kind) {
    return encodePlanArray(plan, [&](CPoint point) { return chipRecord(plan, kind, point); });
}

} // namespace Fenmoor::Tools::FloorPlan
