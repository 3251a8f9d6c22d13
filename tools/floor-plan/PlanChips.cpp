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

// A room's lamps hang on the brick face of its top wall, one at each end: the wall cells
// straight above its top row's end cells, with their light spreading over the corner beyond
// the wall's end (the glow picture's pieces, tools/chip-gen). A creature's picture reaches up
// into the wall's cell, and the big ones past their own cell's sides, so the glow layer is
// drawn behind the creatures and items (drawing layer "Floor", over the walls), where its light
// cannot wash out whoever stands below. An end where a gate opens in the wall has no lamp; a
// corner cell that is not wall gets no light.
//   column 0: the left lamp's light over the corner;  column 1: the left lamp itself;
//   column 2: the right lamp itself;                   column 3: the right lamp's light over the corner.
int32_t lampPiece(const CFloorPlan& plan, CPoint point) {
    for (const CPlanRoom& room : plan.getRooms()) {
        if (point.y != room.top - 1 || !isWallAt(plan, point)) {
            continue;
        }
        const bool leftLamp = isWallAt(plan, {room.left, point.y});
        const bool rightLamp = room.right != room.left && isWallAt(plan, {room.right, point.y});
        if (leftLamp && point.x == room.left) {
            return 1;
        }
        if (rightLamp && point.x == room.right) {
            return 2;
        }
        if (leftLamp && point.x == room.left - 1) {
            return 0;
        }
        if (rightLamp && point.x == room.right + 1) {
            return 3;
        }
    }
    return -1;
}

} // namespace

const std::array<CDemoChipLayer, 4>& demoChipLayers() {
    static const std::array<CDemoChipLayer, 4> layers = {{
        {EChipLayerKind::Floor, "MapGround", "Map/Chip/T01/Floor.png", false},
        {EChipLayerKind::Wall, "MapBackChip2", "Map/Chip/T01/Wall.png", true},
        {EChipLayerKind::Water, "MapBackChip", "Map/Chip/T01/Water.png", true},
        {EChipLayerKind::Glow, "Floor", "Map/Chip/T01/Glow.png", false},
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
        if (const int32_t piece = lampPiece(plan, point); piece >= 0) {
            return CArrayRecord{1, 0, piece, 0};
        }
        return kNoChip;
    }
    return kNoChip;
}

std::string encodeChipArray(const CFloorPlan& plan, EChipLayerKind kind) {
    return encodePlanArray(plan, [&](CPoint point) { return chipRecord(plan, kind, point); });
}

} // namespace Fenmoor::Tools::FloorPlan
