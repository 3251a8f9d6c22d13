// Feeds arbitrary bytes to floor-plan's plan reader as a plan file. An accepted plan must give
// arrays of one record per cell, rooms inside the plan, and a map the game builds from it.
#include "game/dungeon/Map.h"
#include "tools/floor-plan/FloorPlan.h"
#include "tools/floor-plan/PlanArrays.h"
#include "tools/floor-plan/PlanMap.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using Fenmoor::Tools::FloorPlan::CFloorPlan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CFloorPlan plan;
    std::string error;
    if (!plan.parseText(input, error)) {
        if (error.empty()) {
            std::abort(); // a refusal says why
        }
        return 0;
    }
    const int32_t width = plan.getWidth();
    const int32_t height = plan.getHeight();
    if (width < 1 || height < 1 || int64_t{width} * height > CFloorPlan::kMaxCells) {
        std::abort();
    }
    for (const auto& room : plan.getRooms()) {
        if (room.left < 0 || room.top < 0 || room.right >= width || room.bottom >= height ||
            room.left > room.right || room.top > room.bottom) {
            std::abort();
        }
    }
    // 16 bytes a cell in Base64: four characters for every three bytes, padded.
    const size_t encoded = (static_cast<size_t>(width) * static_cast<size_t>(height) * 16 + 2) / 3 * 4;
    if (Fenmoor::Tools::FloorPlan::encodeCellTypeArray(plan).size() != encoded ||
        Fenmoor::Tools::FloorPlan::encodeRoomDataArray(plan).size() != encoded) {
        std::abort();
    }
    if (plan.hasStart()) {
        Fenmoor::Tools::FloorPlan::writePlanLua(plan, "fuzz.plan");
    }
    Fenmoor::Dungeon::CMap map;
    Fenmoor::Tools::FloorPlan::buildMap(plan, 48, map);
    return 0;
}
