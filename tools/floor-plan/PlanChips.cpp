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

bool isRoomMiddle(const CFloorPlan& plan, CPoint point) {
    for (const CPlanRoom& room : plan.getRooms()) {
        if (point.x == (room.left + room.right) / 2 && point.y == (room.top + room.bottom) / 2) {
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
        return type == Dungeon::CellType_Wall || type == Dungeon::CellType_HardWall ? CArrayRecord{1, 0, 0, 0}
                                                                                    : kNoChip;
    case EChipLayerKind::Glow:
        return isRoomMiddle(plan, point) ? CArrayRecord{1, 0, 0, 0} : kNoChip;
    }
    return kNoChip;
}

std::string encodeChipArray(const CFloorPlan& plan, EChipLayerKind kind) {
    return encodePlanArray(plan, [&](CPoint point) { return chipRecord(plan, kind, point); });
}

} // namespace Fenmoor::Tools::FloorPlan
