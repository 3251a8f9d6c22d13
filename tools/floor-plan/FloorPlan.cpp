/*
 * Turns a drawing of characters into a grid of cells, a list of rectangular rooms and the gates of
 * each room, or stops at the first fault with a message giving its line and column. Both parse
 * entry points hand rows and their line numbers to parseRows, which fills the cells, then runs
 * findRooms and finally attachGates. That order matters: gates are matched through the
 * cell-to-room table and the room order that findRooms leaves behind. A failed parse can leave the
 * plan partly filled, so its contents count only after a true result.
 */
#include "tools/floor-plan/FloorPlan.h"

#include <algorithm>
#include <cstdio>

namespace Fenmoor::Tools::FloorPlan {

using Dungeon::CPoint;

namespace {

// Resets both outputs before decoding, so a space yields a default cell and a start flag never
// carries over. The start '@' is also a room cell, so it takes part in the flood of its room; a
// gate '+' is not, so it stays outside the rectangle.
bool readCell(char ch, CPlanCell& cell, bool& start) {
    start = false;
    cell = {};
    switch (ch) {
    case ' ':
        break;
    case '#':
        cell.cellType = Dungeon::CellType_Wall;
        break;
    case 'H':
        cell.cellType = Dungeon::CellType_HardWall;
        break;
    case '.':
        cell.cellType = Dungeon::CellType_Floor;
        break;
    case '~':
        cell.cellType = Dungeon::CellType_Water;
        break;
    case 'o':
        cell.cellType = Dungeon::CellType_Floor;
        cell.room = true;
        break;
    case 'w':
        cell.cellType = Dungeon::CellType_Water;
        cell.room = true;
        break;
    case '+':
        cell.cellType = Dungeon::CellType_Floor;
        cell.gate = true;
        break;
    case '@':
        cell.cellType = Dungeon::CellType_Floor;
        cell.room = true;
        start = true;
        break;
    default:
        return false;
    }
    return true;
}

std::string describe(char ch) {
    // Going through unsigned char keeps bytes above 0x7f from turning negative, in the comparison
    // and in the hex output. A tab, for example, is reported as "byte 0x09".
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x21 && byte < 0x7f) {
        return std::string("'") + ch + "'";
    }
    char text[16];
    std::snprintf(text, sizeof text, "byte 0x%02x", byte);
    return text;
}

// Both ranges include their ends, so 2-4 and 4-6 overlap while 2-4 and 5-6 do not.
bool overlaps(int32_t first, int32_t last, int32_t otherFirst, int32_t otherLast) {
    return first <= otherLast && otherFirst <= last;
}

} // namespace

// The margin of two cells applies on both axes, corners included, and points inside the room count
// as near. A room over columns 3-5 reaches from column 1 to column 7.
bool isNearRoom(const CPlanRoom& room, CPoint point) {
    return room.left <= point.x + 2 && point.x <= room.right + 2 && room.top <= point.y + 2 &&
           point.y <= room.bottom + 2;
}

// The point must lie inside the grid, as it indexes m_lines by row. Columns are reported from 1,
// and the line is the one stored for the row, which differs from y + 1 once comment lines have
// been skipped.
std::string CFloorPlan::where(CPoint point) const {
    return "line " + std::to_string(m_lines[static_cast<size_t>(point.y)]) + ", column " +
           std::to_string(point.x + 1);
}

// Gives -1 both outside the grid and for a cell of no room, so callers can probe neighbours
// without checking bounds first.
int32_t CFloorPlan::roomAt(CPoint point) const {
    if (point.x < 0 || point.y < 0 || point.x >= m_width || point.y >= m_height) {
        return -1;
    }
    return m_roomOfCell[static_cast<size_t>(point.y * m_width + point.x)];
}

bool CFloorPlan::parse(const std::vector<std::string>& rows, std::string& error) {
    std::vector<int32_t> lines(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        lines[i] = static_cast<int32_t>(i + 1);
    }
    return parseRows(rows, lines, error);
}

bool CFloorPlan::parseText(std::string_view text, std::string& error) {
    std::vector<std::string> rows;
    std::vector<int32_t> lines;
    int32_t line = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view row = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before the comment test, so skipped ';' lines still advance the number and
        // errors point at the line in the source text.
        ++line;
        if (!row.empty() && row.back() == '\r') {
            row.remove_suffix(1);
        }
        if (!row.empty() && row.front() == ';') {
            continue;
        }
        rows.emplace_back(row);
        lines.push_back(line);
    }
    // Only trailing empty rows are dropped; an empty line between others remains a row of default
    // cells and keeps the rows below in place.
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
        lines.pop_back();
    }
    return parseRows(rows, lines, error);
}

bool CFloorPlan::parseRows(const std::vector<std::string>& rows, const std::vector<int32_t>& lines,
                           std::string& error) {
    *this = CFloorPlan();
    size_t width = 0;
    for (const std::string& row : rows) {
        width = std::max(width, row.size());
    }
    if (rows.empty() || width == 0) {
        error = "the plan has no cells";
        return false;
    }
    // Testing the width alone first bounds one factor before the multiplication. Passing this
    // check also keeps the int32_t cell indexes used later within the limit.
    if (width > static_cast<size_t>(kMaxCells) || rows.size() * width > static_cast<size_t>(kMaxCells)) {
        error = "the plan has " + std::to_string(width) + " x " + std::to_string(rows.size()) +
                " cells; a map holds at most " + std::to_string(kMaxCells);
        return false;
    }
    m_width = static_cast<int32_t>(width);
    m_height = static_cast<int32_t>(rows.size());
    m_lines = lines;
    // Cells start as defaults, so a row shorter than the widest one is padded as if it ended in
    // spaces.
    m_cells.assign(width * rows.size(), CPlanCell{});
    for (int32_t y = 0; y < m_height; ++y) {
        const std::string& row = rows[static_cast<size_t>(y)];
        for (int32_t x = 0; x < static_cast<int32_t>(row.size()); ++x) {
            const char ch = row[static_cast<size_t>(x)];
            bool start = false;
            if (!readCell(ch, m_cells[static_cast<size_t>(y * m_width + x)], start)) {
                error = where({x, y}) + ": unknown character " + describe(ch);
                return false;
            }
            if (start) {
                if (m_hasStart) {
                    error = where({x, y}) + ": a second start '@' (the first is at " + where(m_start) + ")";
                    return false;
                }
                m_hasStart = true;
                m_start = {x, y};
            }
        }
    }
    return findRooms(error) && attachGates(error);
}

bool CFloorPlan::findRooms(std::string& error) {
    // Must precede the scan, since roomAt reads this table and -1 marks a cell not yet claimed.
    m_roomOfCell.assign(m_cells.size(), -1);
    for (int32_t y = 0; y < m_height; ++y) {
        for (int32_t x = 0; x < m_width; ++x) {
            if (!getCell({x, y}).room || roomAt({x, y}) >= 0) {
                continue;
            }
            // A new room: flood its four-connected cells and take their bounds.
            const auto index = static_cast<int32_t>(m_rooms.size());
            CPlanRoom room{y, x, x, y, {}};
            std::vector<CPoint> pending{{x, y}};
            m_roomOfCell[static_cast<size_t>(y * m_width + x)] = index;
            while (!pending.empty()) {
                const CPoint p = pending.back();
                pending.pop_back();
                room.top = std::min(room.top, p.y);
                room.left = std::min(room.left, p.x);
                room.right = std::max(room.right, p.x);
                room.bottom = std::max(room.bottom, p.y);
                for (const CPoint next : {CPoint{p.x, p.y - 1}, CPoint{p.x + 1, p.y}, CPoint{p.x, p.y + 1},
                                          CPoint{p.x - 1, p.y}}) {
                    if (next.x < 0 || next.y < 0 || next.x >= m_width || next.y >= m_height ||
                        !getCell(next).room || roomAt(next) >= 0) {
                        continue;
                    }
                    // Marked when pushed rather than when popped, so a cell reachable from two
                    // neighbours enters the list once.
                    m_roomOfCell[static_cast<size_t>(next.y * m_width + next.x)] = index;
                    pending.push_back(next);
                }
            }
            // The flood only yields bounds, so an L-shaped group shows up here as a cell within
            // them that lacks this room's index.
            for (int32_t ry = room.top; ry <= room.bottom; ++ry) {
                for (int32_t rx = room.left; rx <= room.right; ++rx) {
                    if (roomAt({rx, ry}) != index) {
                        error = where({rx, ry}) + ": the room whose first cell is at " + where({x, y}) +
                                " is not a rectangle; this cell inside it is no room cell";
                        return false;
                    }
                }
            }
            // Checking against earlier rooms covers every pair. If one room ends at column 4 and
            // their rows are close, another starting at column 6 is refused and one at column 7
            // accepted. Closeness on one axis alone is allowed.
            for (const CPlanRoom& other : m_rooms) {
                if (overlaps(room.left, room.right, other.left - 2, other.right + 2) &&
                    overlaps(room.top, room.bottom, other.top - 2, other.bottom + 2)) {
                    error = where({x, y}) + ": this room is less than three cells from the room at " +
                            where({other.left, other.top}) + "; they would be read as one room";
                    return false;
                }
            }
            m_rooms.push_back(room);
        }
    }
    return true;
}

bool CFloorPlan::attachGates(std::string& error) {
    for (int32_t y = 0; y < m_height; ++y) {
        for (int32_t x = 0; x < m_width; ++x) {
            if (!getCell({x, y}).gate) {
                continue;
            }
            // Rooms lie three cells apart or more, so a gate touches one room at most.
            int32_t touched = -1;
            for (const CPoint next :
                 {CPoint{x, y - 1}, CPoint{x + 1, y}, CPoint{x, y + 1}, CPoint{x - 1, y}}) {
                // Neighbours without a room give -1, so the maximum picks out the touched room's
                // index if there is one.
                touched = std::max(touched, roomAt(next));
            }
            if (touched < 0) {
                error = where({x, y}) + ": the gate touches no room";
                return false;
            }
            // The decoding gives a gate to the first room it is near.
            const auto first = std::find_if(m_rooms.begin(), m_rooms.end(), [&](const CPlanRoom& room) {
                return isNearRoom(room, {x, y});
            });
            if (first - m_rooms.begin() != touched) {
                error = where({x, y}) + ": the gate lies within two cells of the room at " +
                        where({first->left, first->top}) + " and would be read as that room's gate";
                return false;
            }
            m_rooms[static_cast<size_t>(touched)].gates.push_back({x, y});
        }
    }
    return true;
}

} // namespace Fenmoor::Tools::FloorPlan
