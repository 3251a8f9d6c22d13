#pragma once

#include "game/dungeon/CellType.h"
#include "game/dungeon/Point.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Fenmoor::Tools::FloorPlan {

// What one character of a plan stands for.
struct CPlanCell {
    uint32_t cellType = Dungeon::CellType_None;
    bool room = false; // a cell of a room
    bool gate = false; // a corridor cell where it meets a room
};

// A room of the plan: its rectangle (inclusive on all sides) and its gates in row order.
struct CPlanRoom {
    int32_t top = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    std::vector<Dungeon::CPoint> gates;
};

// An ASCII floor plan, one text row per map row, one character per cell:
//   ' ' None    '#' Wall    'H' HardWall    '.' Floor    '~' Water
//   'o' Floor in a room     'w' Water in a room
//   '+' a gate: corridor Floor beside the room it leads into
//   '@' the start: Floor in a room
// Rows shorter than the longest are filled with None (editors drop trailing spaces).
//
// Rooms are the four-connected groups of room cells, in the row order of their first cell: the
// order in which the room array's decoding creates them. That decoding joins a cell to any
// room it finds within two cells, so each room must fill its rectangle and keep two cells
// between itself and every other room, and a gate must touch a room and lie within two cells
// of no room made before it. A plan that breaks one of these is refused with the
// line and column of the offending cell.
class CFloorPlan {
public:
    // The path grid's node count bounds every map.
    static constexpr int32_t kMaxCells = 4096;

    // Reads the rows; line numbers in errors count from 1. False with a message on a bad plan.
    bool parse(const std::vector<std::string>& rows, std::string& error);
    // Reads a plan file's text: lines beginning with ';' are comments, trailing empty lines and
    // carriage returns are dropped, and every other line is a row.
    bool parseText(std::string_view text, std::string& error);

    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    // The cell at a point inside the plan.
    const CPlanCell& getCell(Dungeon::CPoint point) const {
        return m_cells[static_cast<size_t>(point.y * m_width + point.x)];
    }
    bool hasStart() const { return m_hasStart; }
    Dungeon::CPoint getStartPosition() const { return m_start; }
    const std::vector<CPlanRoom>& getRooms() const { return m_rooms; }

private:
    bool parseRows(const std::vector<std::string>& rows, const std::vector<int32_t>& lines,
                   std::string& error);
    bool findRooms(std::string& error);
    bool attachGates(std::string& error);
    std::string where(Dungeon::CPoint point) const;
    int32_t roomAt(Dungeon::CPoint point) const;

    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<CPlanCell> m_cells;
    std::vector<int32_t> m_lines; // the text line of each row
    std::vector<int32_t> m_roomOfCell;
    bool m_hasStart = false;
    Dungeon::CPoint m_start;
    std::vector<CPlanRoom> m_rooms;
};

// Whether a point lies within two cells of the room on both axes: the test by which the room
// array's decoding joins a cell or a gate to a room.
bool isNearRoom(const CPlanRoom& room, Dungeon::CPoint point);

} // namespace Fenmoor::Tools::FloorPlan
