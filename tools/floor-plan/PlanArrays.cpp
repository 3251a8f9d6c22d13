/*
 * Turns a parsed plan into the text of a Lua file. One encoder walks the cells row by row and asks
 * a callback for each cell's record, so the cell-type, room and chip arrays share the same order
 * and byte layout and differ only in the callback. The Lua writer puts a heading of comments in
 * front, redraws the plan there from the parsed cells, and then emits the table with the encoded
 * arrays. Nothing is kept between calls, and the plan is only read.
 */
#include "tools/floor-plan/PlanArrays.h"

#include "engine/system/Base64.h"
#include "tools/floor-plan/PlanChips.h"

#include <functional>

namespace Fenmoor::Tools::FloorPlan {

using Dungeon::CPoint;

namespace {

// Draws a cell back in the plan's alphabet. The start and the gate are tested before the type
// because both are Floor cells as well: the start would otherwise print as 'o' and a gate as '.'.
char planCharacter(const CFloorPlan& plan, CPoint point) {
    const CPlanCell& cell = plan.getCell(point);
    if (plan.hasStart() && plan.getStartPosition() == point) {
        return '@';
    }
    if (cell.gate) {
        return '+';
    }
    switch (cell.cellType) {
    case Dungeon::CellType_Wall:
        return '#';
    case Dungeon::CellType_HardWall:
        return 'H';
    case Dungeon::CellType_Floor:
        return cell.room ? 'o' : '.';
    case Dungeon::CellType_Water:
        return cell.room ? 'w' : '~';
    default:
        return ' ';
    }
}

} // namespace

std::string encodePlanArray(const CFloorPlan& plan, const std::function<CArrayRecord(CPoint)>& record) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(plan.getWidth() * plan.getHeight()) * 16);
    for (int32_t y = 0; y < plan.getHeight(); ++y) {
        for (int32_t x = 0; x < plan.getWidth(); ++x) {
            for (const int32_t field : record({x, y})) {
                // Shifting an unsigned value gives the low byte first whatever the machine's byte
                // order, and negative fields keep their two's complement bits: 258 becomes 02 01
                // 00 00, and the -1 of a cell without a chip becomes ff ff ff ff.
                const auto value = static_cast<uint32_t>(field);
                for (int shift = 0; shift < 32; shift += 8) {
                    bytes.push_back(static_cast<char>((value >> shift) & 0xff));
                }
            }
        }
    }
    return Tavrin::Utility::base64Encode(bytes);
}

CArrayRecord cellTypeRecord(const CPlanCell& cell) {
    if (cell.cellType == Dungeon::CellType_None) {
        return {0, 0, 0, 0};
    }
    // A type of value 6 gives {1, 0, 2, 1}, and 2 + 1 * 4 gives the type back.
    const auto type = static_cast<int32_t>(cell.cellType);
    return {1, 0, type % 4, type / 4};
}

// The start has no value of its own here: it is a room cell like its neighbours, and the Lua table
// names it by startX and startY.
CArrayRecord roomDataRecord(const CPlanCell& cell) {
    if (cell.room) {
        return {1, 0, 1, 0};
    }
    if (cell.gate) {
        return {1, 0, 2, 0};
    }
    return {0, 0, 0, 0};
}

std::string encodeCellTypeArray(const CFloorPlan& plan) {
    return encodePlanArray(plan, [&](CPoint point) { return cellTypeRecord(plan.getCell(point)); });
}

std::string encodeRoomDataArray(const CFloorPlan& plan) {
    return encodePlanArray(plan, [&](CPoint point) { return roomDataRecord(plan.getCell(point)); });
}

std::string writePlanLua(const CFloorPlan& plan, const std::string& sourceName) {
    const CPoint start = plan.getStartPosition();
    std::string text =
        "-- Floor plan " + sourceName + ", made by floor-plan: edit the plan, not this file.\n--\n";
    text += "-- " + std::to_string(plan.getWidth()) + " x " + std::to_string(plan.getHeight()) +
            " cells, start (" + std::to_string(start.x) + ", " + std::to_string(start.y) + "), " +
            std::to_string(plan.getRooms().size()) + (plan.getRooms().size() == 1 ? " room" : " rooms") +
            "\n";
    for (size_t i = 0; i < plan.getRooms().size(); ++i) {
        const CPlanRoom& room = plan.getRooms()[i];
        text += "--   room " + std::to_string(i) + ": top " + std::to_string(room.top) + ", left " +
                std::to_string(room.left) + ", right " + std::to_string(room.right) + ", bottom " +
                std::to_string(room.bottom) + ", gates";
        for (const CPoint gate : room.gates) {
            text += " (" + std::to_string(gate.x) + ", " + std::to_string(gate.y) + ")";
        }
        text += room.gates.empty() ? " none\n" : "\n";
    }
    text += "--\n";
    for (int32_t y = 0; y < plan.getHeight(); ++y) {
        std::string row;
        for (int32_t x = 0; x < plan.getWidth(); ++x) {
            row += planCharacter(plan, {x, y});
        }
        // Only the picture loses its trailing None cells; the encoded arrays still hold the full
        // width of each row.
        while (!row.empty() && row.back() == ' ') {
            row.pop_back();
        }
        text += "--   " + row + "\n";
    }
    text += "\nreturn {\n";
    text += "    width = " + std::to_string(plan.getWidth()) + ",\n";
    text += "    height = " + std::to_string(plan.getHeight()) + ",\n";
    text += "    startX = " + std::to_string(start.x) + ",\n";
    text += "    startY = " + std::to_string(start.y) + ",\n";
    text += "    cellTypes = \"" + encodeCellTypeArray(plan) + "\",\n";
    text += "    rooms = \"" + encodeRoomDataArray(plan) + "\",\n";
    text += "    chips = {\n";
    for (const CDemoChipLayer& layer : demoChipLayers()) {
        text += std::string("        { name = \"") + layer.layerName + "\", picture = \"" + layer.picture +
                "\", edge = " + (layer.edge ? "true" : "false") + ",\n          cells = \"" +
                encodeChipArray(plan, layer.kind) + "\" },\n";
    }
    text += "    },\n";
    text += "}\n";
    return text;
}

} // namespace Fenmoor::Tools::FloorPlan
