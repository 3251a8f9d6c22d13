/*
 * Binds the script table `Map` to the map of the current dungeon: its size, rooms, ponds and
 * cells. A bound function fetches the map at the call and returns no value when there is none.
 * Rooms and ponds travel to scripts as plain pointers, and functions working on one search the
 * map's own list for it before touching it. Whole floors come in as Base64 text holding one
 * 16-byte record per cell, row by row, from which cell types and room rectangles are derived; the
 * chip layers share the record reader. The map needs its size before such an array is loaded,
 * since width and height decide how many records are read and where they go.
 */
#include "game/script/MapCommand.h"

#include "engine/system/Base64.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/CellObject.h"
#include "game/dungeon/CellType.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Map.h"
#include "game/script/MapChipCommand.h"
#include "game/script/MapRendererCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"
#include "game/script/ScriptTable.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Fenmoor::ScriptCommand {

using Dungeon::CMap;
using Dungeon::CMapCell;
using Dungeon::CPoint;
using Dungeon::CPond;
using Dungeon::CRoom;

namespace {

namespace Args = ScriptArgs;

// Four 32-bit fields, f0 to f3, make one record.
constexpr size_t kRecordSize = 16;

// The current dungeon's map, or null. The game manager keeps the dungeon while it is current
// and the floor's map only changes in a floor set-up or resume, so the plain pointer serves
// the call; nothing with a destructor stays alive in a bound function's frame.
CMap* currentMap() {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = getScriptHost()->getDungeon();
    return dungeon != nullptr ? dungeon->getMap().get() : nullptr;
}

// Takes two arguments, x at `index` and y after it, so a function whose point starts at 1 finds
// its next argument at 3.
CPoint pointArgument(lua_State* L, int index) {
    return {Args::integer(L, index), Args::integer(L, index + 1)};
}

// The room of a handle argument when it is one of the map's rooms; null otherwise.
CRoom* roomArgument(lua_State* L, int index, const CMap& map) {
    void* handle = Args::handle(L, index);
    if (handle == nullptr) {
        return nullptr;
    }
    for (uint32_t i = 0; i < map.getRoomCount(); ++i) {
        // The handle is compared as an address and not read, so one left over from a removed room
        // gives null as long as no present room has that address.
        if (map.getRoom(i) == handle) {
            return map.getRoom(i);
        }
    }
    return nullptr;
}

// The pond of a handle argument when it is one of the map's ponds; null otherwise.
CPond* pondArgument(lua_State* L, int index, CMap& map) {
    void* handle = Args::handle(L, index);
    if (handle == nullptr) {
        return nullptr;
    }
    for (uint32_t i = 0; i < map.getPondCount(); ++i) {
        // Same rule as in roomArgument: the pointer used afterwards comes from the map's list, not
        // from the script.
        if (map.getPond(i) == handle) {
            return map.getPond(i);
        }
    }
    return nullptr;
}

// The pond a Water cell belongs to; null for other cells and for Water not yet in a pond.
CPond* waterPond(CMap& map, const CMapCell* cell) {
    // The type is tested first, so a cell of another type answers null whatever pond it may still
    // be linked to.
    return cell != nullptr && cell->getCellType() == Dungeon::CellType_Water ? map.getCellPond(*cell)
                                                                             : nullptr;
}

// The part of a room's rectangle inside the map, as first and last column and row.
struct CellSpan {
    // Both ends are inclusive, as in CRoom; loops over a span run with <=.
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
CellSpan insideMap(const CRoom& room, const CMap& map) {
    // On a map 10 wide, a room of columns -2 to 3 becomes 0 to 3. A room of columns 12 to 15
    // becomes 12 to 9, an empty span over which the callers' loops do not run.
    return {std::max(room.m_left, 0), std::max(room.m_top, 0), std::min(room.m_right, map.getWidth() - 1),
            std::min(room.m_bottom, map.getHeight() - 1)};
}

void pushPoint(lua_State* L, CPoint point) {
    Args::pushInteger(L, point.x);
    Args::pushInteger(L, point.y);
}

// A uniform draw of 0 .. count - 1 (count > 0) from the game's generator.
uint32_t drawIndex(uint32_t count) {
    const int32_t drawn = getScriptHost()->drawRange(0, static_cast<int32_t>(count) - 1);
    // The result is clamped, so a draw outside the range still gives a usable index: for count 3,
    // -1 becomes 0 and 5 becomes 2. A count of 0 would wrap count - 1 round to the largest value,
    // which is why the callers rule it out first.
    return std::min(static_cast<uint32_t>(std::max(drawn, 0)), count - 1);
}

int create(lua_State* L) {
    if (CMap* map = currentMap()) {
        // Works on the map object the dungeon already has; without one the call does nothing.
        // Arguments 2 and 3 are the point.
        map->create(static_cast<uint32_t>(Args::integer(L, 1)), pointArgument(L, 2));
    }
    return 0;
}

int getMapSize(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    // Width goes out first, then height.
    pushPoint(L, {map->getWidth(), map->getHeight()});
    return 2;
}

int setStartPosition(lua_State* L) {
    if (CMap* map = currentMap()) {
        map->setStartPosition(pointArgument(L, 1));
    }
    return 0;
}

int clearRoom(lua_State*) {
    if (CMap* map = currentMap()) {
        map->clearRoom();
    }
    return 0;
}

int getRoomCount(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    Args::pushInteger(L, static_cast<int32_t>(map->getRoomCount()));
    return 1;
}

int getRoom(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    const int32_t index = Args::integer(L, 1);
    // Indices count from 0. The sign is tested before the cast, since -1 would turn into a huge
    // unsigned index.
    Args::pushHandle(L, index >= 0 ? map->getRoom(static_cast<uint32_t>(index)) : nullptr);
    return 1;
}

int addRoom(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    CRoom room;
    // The order is top, left, right, bottom, the same as roomGetRoomRect returns; right and bottom
    // are the last column and row inside the room.
    room.m_top = Args::integer(L, 1);
    room.m_left = Args::integer(L, 2);
    room.m_right = Args::integer(L, 3);
    room.m_bottom = Args::integer(L, 4);
    map->addRoom(room);
    // The script gets the address of the map's own entry, taken as the last in the list, because
    // the local room ends with this call.
    Args::pushHandle(L, map->getRoom(map->getRoomCount() - 1));
    return 1;
}

int addRoomGate(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    if (CRoom* room = roomArgument(L, 1, *map)) {
        // The gate is appended as given, with no test for duplicates or for lying on the map.
        room->m_gates.push_back(pointArgument(L, 2));
    }
    return 0;
}

int getRoomGateCount(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    const CRoom* room = roomArgument(L, 1, *map);
    // An unknown room counts as one without gates, so a script looping up to this count makes no
    // pass.
    Args::pushInteger(L, room != nullptr ? static_cast<int32_t>(room->m_gates.size()) : 0);
    return 1;
}

int getRoomGate(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    const CRoom* room = roomArgument(L, 1, *map);
    const int32_t index = Args::integer(L, 2);
    if (room == nullptr || index < 0 || static_cast<size_t>(index) >= room->m_gates.size()) {
        // Two values are returned in this case as well; -1, -1 stands for an unknown room or an
        // index out of range.
        pushPoint(L, {-1, -1});
        return 2;
    }
    pushPoint(L, room->m_gates[static_cast<size_t>(index)]);
    return 2;
}

int setRoom(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    if (CRoom* room = roomArgument(L, 1, *map)) {
        // Clipping to the map is what lets the loop use getCell without a null test. Where rooms
        // overlap, the cells keep the room set last.
        const CellSpan span = insideMap(*room, *map);
        for (int32_t y = span.top; y <= span.bottom; ++y) {
            for (int32_t x = span.left; x <= span.right; ++x) {
                map->getCell({x, y})->setRoom(room);
            }
        }
    }
    return 0;
}

int rebuildPonds(lua_State*) {
    if (CMap* map = currentMap()) {
        map->rebuildPonds();
    }
    return 0;
}

int getPondList(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    const uint32_t count = map->getPondCount();
    lua_createtable(L, static_cast<int>(count), 0);
    for (uint32_t i = 0; i < count; ++i) {
        Args::pushHandle(L, map->getPond(i));
        // Lua lists start at 1, while getPond counts from 0: entry 1 of the list is getPond(0).
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int getPondCount(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    Args::pushInteger(L, static_cast<int32_t>(map->getPondCount()));
    return 1;
}

int getPond(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    const int32_t index = Args::integer(L, 1);
    Args::pushHandle(L, index >= 0 ? map->getPond(static_cast<uint32_t>(index)) : nullptr);
    return 1;
}

// One pond other than the one given, drawn uniformly; the given one (or nil) when there is
// no other.
int getRandomPond(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    // The ponds other than the given one are counted, a number below that count is drawn, and a
    // second pass walks to that candidate. The handle is not looked up first: one that matches no
    // pond excludes nothing.
    const bool hasExcept = Args::hasOptional(L, 1);
    const void* except = hasExcept ? Args::handle(L, 1) : nullptr;
    uint32_t candidates = 0;
    for (uint32_t i = 0; i < map->getPondCount(); ++i) {
        candidates += map->getPond(i) != except ? 1 : 0;
    }
    if (candidates == 0) {
        if (hasExcept) {
            // The argument is handed back just as the script passed it.
            lua_pushvalue(L, 1);
        } else {
            lua_pushnil(L);
        }
        return 1;
    }
    // Because the draw is below the number of candidates, the loop is sure to push one value,
    // which the return of 1 depends on.
    uint32_t pick = drawIndex(candidates);
    for (uint32_t i = 0; i < map->getPondCount(); ++i) {
        CPond* pond = map->getPond(i);
        // The exception is tested before pick is lowered, so it uses up no step. With ponds A, B,
        // C, B excepted and 1 drawn, A lowers pick to 0, B is passed over and C is taken.
        if (pond != except && pick-- == 0) {
            Args::pushHandle(L, pond);
            break;
        }
    }
    return 1;
}

int cellGetCellType(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    const CMapCell* cell = map->getCell(pointArgument(L, 1));
    // A point outside the map answers 0, which is also the type an empty array record gives, so 0
    // alone does not tell the two apart.
    Args::pushInteger(L, cell != nullptr ? static_cast<int32_t>(cell->getCellType()) : 0);
    return 1;
}

int cellSetCellType(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    if (CMapCell* cell = map->getCell(pointArgument(L, 1))) {
        // The type follows the two coordinates and is stored without a range check.
        cell->setCellType(static_cast<uint32_t>(Args::integer(L, 3)));
    }
    return 0;
}

int cellSetCellTypeArrayFromBase64(lua_State* L) {
    if (CMap* map = currentMap()) {
        const std::string bytes = Tavrin::Utility::base64Decode(Args::narrowText(L, 1));
        // The cells of the whole map are rewritten, not just those the array reaches.
        setCellTypesFromArray(*map, bytes);
    }
    return 0;
}

int cellIsRoom(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    const CMapCell* cell = map->getCell(pointArgument(L, 1));
    Args::pushFlag(L, cell != nullptr && cell->getRoom() != nullptr);
    return 1;
}

int cellGetRoom(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    const CMapCell* cell = map->getCell(pointArgument(L, 1));
    // A point outside the map and a cell without a room both give nil.
    if (cell == nullptr || cell->getRoom() == nullptr) {
        lua_pushnil(L);
    } else {
        Args::pushHandle(L, cell->getRoom());
    }
    return 1;
}

int cellGetDrawPosition(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    const CMapCell* cell = map->getCell(pointArgument(L, 1));
    // A point outside the map yields a default-constructed position, so the script still receives
    // two numbers.
    const Dungeon::CDrawPosition position =
        cell != nullptr ? cell->getDrawPosition() : Dungeon::CDrawPosition{};
    Args::pushNumber(L, position.x);
    Args::pushNumber(L, position.y);
    return 2;
}

int cellIsPond(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    // Shares waterPond with cellGetPond, so this is true exactly when that one returns a pond.
    Args::pushFlag(L, waterPond(*map, map->getCell(pointArgument(L, 1))) != nullptr);
    return 1;
}

int cellGetPond(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    if (CPond* pond = waterPond(*map, map->getCell(pointArgument(L, 1)))) {
        Args::pushHandle(L, pond);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int cellResetPond(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    if (CMapCell* cell = map->getCell(pointArgument(L, 1))) {
        // Unlinks the cell from its pond and leaves its type alone, so a Water cell stays Water.
        cell->setPondIndex(CMapCell::kNoPond);
    }
    return 0;
}

// The Water neighbours, north first and clockwise, each as {x, y, pond}; with skipActorCells
// those an actor stands on are left out. Nil when there is none (and for a point outside).
int cellGetAroundPond(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    const CPoint centre = pointArgument(L, 1);
    const bool skipActorCells = Args::flag(L, 3);
    // Room for the eight neighbours of a cell. Points are gathered before a table is made, so that
    // no match can answer nil and the list can be created at its final length.
    CPoint points[8];
    int count = 0;
    if (map->contains(centre)) {
        for (const CPoint around : map->getAroundCellPoints(centre)) {
            const CMapCell* cell = map->getCell(around);
            // The neighbour's cell is read without a null test: the loop relies on
            // getAroundCellPoints giving points of the map for a centre inside it.
            if (cell->getCellType() != Dungeon::CellType_Water ||
                (skipActorCells && cell->findObject(Dungeon::CellObjectType_Actor) != nullptr)) {
                continue;
            }
            points[count++] = around;
        }
    }
    if (count == 0) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        lua_createtable(L, 0, 3);
        Args::pushInteger(L, points[i].x);
        lua_setfield(L, -2, "x");
        Args::pushInteger(L, points[i].y);
        lua_setfield(L, -2, "y");
        // A Water cell that belongs to no pond is still listed, with a null handle as its pond.
        Args::pushHandle(L, map->getCellPond(*map->getCell(points[i])));
        lua_setfield(L, -2, "pond");
        // lua_setfield has popped its values, so the entry is on top and the outer list just below
        // it.
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int roomGetRoomType(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    const CRoom* room = roomArgument(L, 1, *map);
    // An unknown room answers 0, which a room may also have as its type.
    Args::pushInteger(L, room != nullptr ? static_cast<int32_t>(room->m_type) : 0);
    return 1;
}

int roomSetRoomType(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    if (CRoom* room = roomArgument(L, 1, *map)) {
        room->m_type = static_cast<uint32_t>(Args::integer(L, 2));
    }
    return 0;
}

int roomGetRoomRect(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    const CRoom* room = roomArgument(L, 1, *map);
    // Top, left, right, bottom, matching the arguments of addRoom; four zeros for an unknown room.
    Args::pushInteger(L, room != nullptr ? room->m_top : 0);
    Args::pushInteger(L, room != nullptr ? room->m_left : 0);
    Args::pushInteger(L, room != nullptr ? room->m_right : 0);
    Args::pushInteger(L, room != nullptr ? room->m_bottom : 0);
    return 4;
}

int roomSetRoomDataArrayFromBase64(lua_State* L) {
    if (CMap* map = currentMap()) {
        const std::string bytes = Tavrin::Utility::base64Decode(Args::narrowText(L, 1));
        // Rooms are added to those the map has, so loading a second array without clearRoom in
        // between keeps the earlier ones.
        addRoomsFromArray(*map, bytes);
    }
    return 0;
}

int roomGetFreeCellCount(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    int32_t count = 0;
    if (const CRoom* room = roomArgument(L, 1, *map)) {
        // Counts by rectangle and not by the room linked in the cells, so it works before setRoom
        // has been called, and a cell shared by two overlapping rooms counts for both.
        const CellSpan span = insideMap(*room, *map);
        for (int32_t y = span.top; y <= span.bottom; ++y) {
            for (int32_t x = span.left; x <= span.right; ++x) {
                const CMapCell* cell = map->getCell({x, y});
                count +=
                    cell->getCellType() == Dungeon::CellType_Floor && cell->getObjectCount() == 0 ? 1 : 0;
            }
        }
    }
    Args::pushInteger(L, count);
    return 1;
}

int pondGetPoints(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    const CPond* pond = pondArgument(L, 1, *map);
    // An unknown pond gives an empty table and not nil, so a script can loop over the result
    // directly.
    const size_t count = pond != nullptr ? pond->m_points.size() : 0;
    lua_createtable(L, static_cast<int>(count), 0);
    for (size_t i = 0; i < count; ++i) {
        lua_createtable(L, 0, 2);
        Args::pushInteger(L, pond->m_points[i].x);
        lua_setfield(L, -2, "x");
        Args::pushInteger(L, pond->m_points[i].y);
        lua_setfield(L, -2, "y");
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// A point of the pond drawn uniformly; -1, -1 without drawing for a pond without points.
int pondGetRandomPoint(lua_State* L) {
    CMap* map = currentMap();
    if (map == nullptr) {
        return 0;
    }
    const CPond* pond = pondArgument(L, 1, *map);
    // The empty case has to leave before drawIndex, which needs a count above 0.
    if (pond == nullptr || pond->m_points.empty()) {
        pushPoint(L, {-1, -1});
        return 2;
    }
    pushPoint(L, pond->m_points[drawIndex(static_cast<uint32_t>(pond->m_points.size()))]);
    return 2;
}

// The strings are the names scripts call, so changing one changes the script interface. The
// sub-tables stand before kMapTable because it refers to them.
constexpr ScriptTableEntry kCellTable[] = {
    scriptFunction<cellGetCellType>("getCellType"),
    scriptFunction<cellSetCellType>("setCellType"),
    scriptFunction<cellSetCellTypeArrayFromBase64>("setCellTypeArrayFromBase64"),
    scriptFunction<cellIsRoom>("isRoom"),
    scriptFunction<cellGetRoom>("getRoom"),
    scriptFunction<cellGetDrawPosition>("getDrawPosition"),
    scriptFunction<cellIsPond>("isPond"),
    scriptFunction<cellGetPond>("getPond"),
    scriptFunction<cellResetPond>("resetPond"),
    scriptFunction<cellGetAroundPond>("getAroundPond"),
    scriptTableEnd(),
};

constexpr ScriptTableEntry kRoomTable[] = {
    scriptFunction<roomGetRoomType>("getRoomType"),
    scriptFunction<roomSetRoomType>("setRoomType"),
    scriptFunction<roomGetRoomRect>("getRoomRect"),
    scriptFunction<roomSetRoomDataArrayFromBase64>("setRoomDataArrayFromBase64"),
    scriptFunction<roomGetFreeCellCount>("getFreeCellCount"),
    scriptTableEnd(),
};

constexpr ScriptTableEntry kPondTable[] = {
    scriptFunction<pondGetPoints>("getPoints"),
    scriptFunction<pondGetRandomPoint>("getRandomPoint"),
    scriptTableEnd(),
};

// `Chip` and `Renderer` are defined outside this file and joined to the table here, so registering
// `Map` brings in all five sub-tables.
constexpr ScriptTableEntry kMapTable[] = {
    scriptFunction<create>("create"),
    scriptFunction<getMapSize>("getMapSize"),
    scriptFunction<setStartPosition>("setStartPosition"),
    scriptFunction<clearRoom>("clearRoom"),
    scriptFunction<getRoomCount>("getRoomCount"),
    scriptFunction<getRoom>("getRoom"),
    scriptFunction<addRoom>("addRoom"),
    scriptFunction<addRoomGate>("addRoomGate"),
    scriptFunction<getRoomGateCount>("getRoomGateCount"),
    scriptFunction<getRoomGate>("getRoomGate"),
    scriptFunction<setRoom>("setRoom"),
    scriptFunction<rebuildPonds>("rebuildPonds"),
    scriptFunction<getPondList>("getPondList"),
    scriptFunction<getPondCount>("getPondCount"),
    scriptFunction<getPond>("getPond"),
    scriptFunction<getRandomPond>("getRandomPond"),
    scriptSubTable("Cell", kCellTable),
    scriptSubTable("Room", kRoomTable),
    scriptSubTable("Pond", kPondTable),
    scriptSubTable("Chip", kMapChipTable),
    scriptSubTable("Renderer", kMapRendererTable),
    scriptTableEnd(),
};

// A working rectangle of the room detection: cells x0 <= x < x1, y0 <= y < y1.
struct RoomArea {
    // x1 and y1 lie one past the last cell, unlike m_right and m_bottom of CRoom, which are the
    // last cell itself.
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;

    // The cell lies within two cells of the area on both axes.
    bool isNear(CPoint cell) const {
        // An area holding just column 5 has x0 = 5 and x1 = 6. Columns 3 to 7 pass; 8 fails
        // because 8 - 1 is more than 6.
        return x0 <= cell.x + 2 && cell.x - 1 <= x1 && y0 <= cell.y + 2 && cell.y - 1 <= y1;
    }
};

} // namespace

CMapCellArrayRecord readMapCellArrayRecord(std::string_view bytes, uint32_t index) {
    // Starting from zeros makes a record that is cut off or beyond the end read as 0 in the
    // lacking part. Of 40 bytes, record 2 starts at 32 and has 8 left, so f0 and f1 are read while
    // f2 and f3 are 0.
    uint8_t raw[kRecordSize] = {};
    const size_t offset = static_cast<size_t>(index) * kRecordSize;
    if (offset < bytes.size()) {
        const size_t available = std::min(kRecordSize, bytes.size() - offset);
        std::copy_n(reinterpret_cast<const uint8_t*>(bytes.data()) + offset, available, raw);
    }
    auto field = [&raw](size_t at) {
        // Puts the bytes together lowest first, whatever the byte order or alignment of the
        // machine: 2C 01 00 00 gives 300. The bytes are widened to unsigned before shifting so
        // that the top one does not shift into the sign bit of an int.
        return static_cast<int32_t>(static_cast<uint32_t>(raw[at]) | static_cast<uint32_t>(raw[at + 1]) << 8 |
                                    static_cast<uint32_t>(raw[at + 2]) << 16 |
                                    static_cast<uint32_t>(raw[at + 3]) << 24);
    };
    return {field(0), field(4), field(8), field(12)};
}

void setCellTypesFromArray(CMap& map, std::string_view bytes) {
    const uint32_t width = static_cast<uint32_t>(map.getWidth());
    const uint32_t count = width * static_cast<uint32_t>(map.getHeight());
    // A map without width has a count of 0, so the loop body and its division by width are not
    // reached.
    for (uint32_t i = 0; i < count; ++i) {
        // Types are laid out four to a row, f2 being the column and f3 the row: f2 = 1 and f3 = 2
        // give type 9. A record whose f0 is not 1, including one past the end of the array, gives
        // type 0.
        const CMapCellArrayRecord record = readMapCellArrayRecord(bytes, i);
        // Computed unsigned: a damaged array may hold any field values.
        const uint32_t type =
            record.f0 == 1 ? static_cast<uint32_t>(record.f2) + 4u * static_cast<uint32_t>(record.f3) : 0u;
        // With width 10, record 23 is column 3 of row 2. The count keeps the point on the map, so
        // the cell is used without a null test.
        map.getCell({static_cast<int32_t>(i % width), static_cast<int32_t>(i / width)})->setCellType(type);
    }
}

// Finds rooms by scanning the records row by row and growing rectangles around cells marked as
// room, then hands the marked gates to the rooms they lie near. Entry i of `areas` belongs to room
// firstRoom + i, a pairing that holds as long as both lists are extended together and no room is
// removed in between.
void addRoomsFromArray(CMap& map, std::string_view bytes) {
    constexpr int32_t kRoomCell = 1;
    constexpr int32_t kGateCell = 2;
    const uint32_t width = static_cast<uint32_t>(map.getWidth());
    const uint32_t count = width * static_cast<uint32_t>(map.getHeight());
    // The rooms made here follow those the map already holds.
    const uint32_t firstRoom = map.getRoomCount();
    std::vector<RoomArea> areas;
    std::vector<CPoint> gates;
    auto findArea = [&areas](CPoint cell) {
        // The first match in order of creation wins. Areas are not joined with one another, so a
        // cell near two of them extends the older one.
        return std::find_if(areas.begin(), areas.end(),
                            [cell](const RoomArea& area) { return area.isNear(cell); });
    };
    for (uint32_t i = 0; i < count; ++i) {
        const CMapCellArrayRecord record = readMapCellArrayRecord(bytes, i);
        // Any f0 other than 0 counts here, whereas setCellTypesFromArray asks for exactly 1.
        if (record.f0 == 0) {
            continue;
        }
        const CPoint cell{static_cast<int32_t>(i % width), static_cast<int32_t>(i / width)};
        if (record.f2 == kRoomCell) {
            // In one row, cells at columns 2 and 4 fall into the same room, but 2 and 5 do not:
            // two empty columns are enough to keep rooms apart.
            auto area = findArea(cell);
            if (area == areas.end()) {
                CRoom room;
                room.m_top = room.m_bottom = cell.y;
                room.m_left = room.m_right = cell.x;
                map.addRoom(room);
                areas.push_back({cell.x, cell.y, cell.x + 1, cell.y + 1});
                // The new room already covers its cell. Going on would also use `area`, which the
                // push_back has made invalid.
                continue;
            }
            area->x0 = std::min(area->x0, cell.x);
            area->y0 = std::min(area->y0, cell.y);
            area->x1 = std::max(area->x1, cell.x + 1);
            area->y1 = std::max(area->y1, cell.y + 1);
            // The room is fetched by index, not kept as a pointer, since rooms are added during
            // the scan. If the map held 2 rooms before, area 1 is room 3.
            CRoom* room = map.getRoom(firstRoom + static_cast<uint32_t>(area - areas.begin()));
            room->m_top = area->y0;
            room->m_left = area->x0;
            // Back from one-past-the-end to the last cell: after columns 4 and 5, x1 is 6 and
            // m_right is 5.
            room->m_right = area->x1 - 1;
            room->m_bottom = area->y1 - 1;
        } else if (record.f2 == kGateCell) {
            // Gates wait until the scan is over, because a gate above its room is met before the
            // room's first cell, when no area exists for it yet.
            gates.push_back(cell);
        }
    }
    for (const CPoint gate : gates) {
        auto area = findArea(gate);
        // A gate near no area is dropped. One that is kept goes to a single room and does not
        // enlarge its rectangle.
        if (area != areas.end()) {
            map.getRoom(firstRoom + static_cast<uint32_t>(area - areas.begin()))->m_gates.push_back(gate);
        }
    }
}

bool CMapCommand::registerTable(CScriptController* controller) {
    // A null controller gives false and registers nothing. No map is needed at this point, as the
    // functions look for it when they are called.
    return controller != nullptr && registerScriptTable(controller->getLuaState(), "Map", kMapTable);
}

} // namespace Fenmoor::ScriptCommand
