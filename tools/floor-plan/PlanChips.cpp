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

// A room's lamp hangs on its back wall: the wall cell above the middle of its top row, or the
// wall cell of that row nearest to it when a gate opens there. The glow layer is drawn in front
// of whatever stands on the floor, so a glow on a floor cell would wash out whoever stands
// there; on the wall it lights the room from above and covers no one.
bool isRoomLamp(const CFloorPlan& plan, CPoint point) {
    for (const CPlanRoom& room : plan.getRooms()) {
        const int32_t y = room.top - 1;
        if (point.y != y || y < 0) {
            continue;
        }
        const int32_t middle = (room.left + room.right) / 2;
        for (int32_t step = 0; step <= room.right - room.left; ++step) {
            const int32_t left = middle - step;
            const int32_t right = middle + step;
            const bool leftWall = left >= room.left && isWallType(plan.getCell({left, y}).cellType);
            const bool rightWall = right <= room.right && isWallType(plan.getCell({right, y}).cellType);
            if (leftWall || rightWall) {
                if (point.x == (leftWall ? left : right)) {
                    return true;
                }
                break;
            }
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
        return type == Dungeon::CellType_Wall || type == Dungeon::CellType_HardWall ? CArrayRecord{1, 0, 0, 0}
                                                                                    : kNoChip;
    case EChipLayerKind::Glow:
        return isRoomLamp(plan, point) ? CArrayRecord{1, 0, 0, 0} : kNoChip;
    }
    return kNoChip;
}

std::string encodeChipArray(const CFloorPlan& plan, EChipLayerKind kind) {
    return encodePlanArray(plan, [&](CPoint point) { return chipRecord(plan, kind, point); });
}

} // namespace Fenmoor::Tools::FloorPlan
