// The floor plan parser, the map arrays it writes and the floor-plan program.

#include "tools/floor-plan/FloorPlan.h"
#include "engine/system/Base64.h"
#include "tools/floor-plan/PlanArrays.h"
#include "tools/floor-plan/PlanChips.h"
#include "tools/floor-plan/PlanMap.h"

#include "tests/support/CaseName.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace Fenmoor::Tools::FloorPlan::Test {
namespace {

using Dungeon::CPoint;

// Parses rows that are expected to be good. The function returns a value, so it can't use a fatal
// assertion: a refused plan is reported with the parser's error and the caller goes on with
// whatever the plan then holds.
CFloorPlan parsed(const std::vector<std::string>& rows) {
    CFloorPlan plan;
    std::string error;
    EXPECT_TRUE(plan.parse(rows, error)) << error;
    return plan;
}

// The decoded records of a Base64 array, four little-endian signed fields each.
std::vector<CArrayRecord> decodeRecords(const std::string& base64) {
    const std::string bytes = Tavrin::Utility::base64Decode(base64);
    EXPECT_EQ(bytes.size() % 16, 0u);
    std::vector<CArrayRecord> records(bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A record is 16 bytes. Byte 22, for example, belongs to record 1, field 1, and is that
        // field's byte 2, so it is shifted left by 16 bits. The fields start at zero, which lets
        // each byte be joined in with an OR.
        auto& field = records[i / 16][(i % 16) / 4];
        // The cast to uint8_t must come first. A plain char of 0xFF may be negative, and widening
        // it directly would set all the higher bits too. Four bytes of 0xFF still come out as -1,
        // the value a cell without a chip carries in its second field.
        field = static_cast<int32_t>(static_cast<uint32_t>(field) |
                                     static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * (i % 4)));
    }
    return records;
}

// The room array read back the way the Map table reads it: a room cell joins the first room
// it lies within two cells of, or starts a new one; then each gate goes to the first room it
// lies within two cells of.
std::vector<CPlanRoom> readRoomArray(const std::string& base64, int32_t width, int32_t height) {
    const std::vector<CArrayRecord> records = decodeRecords(base64);
    std::vector<CPlanRoom> rooms;
    std::vector<CPoint> gates;
    // Cells are stored row by row: with a width of 12, record 16 is the cell (4, 1). The second
    // bound keeps an array that is too short from being read past its end; the missing cells then
    // count as unmarked.
    for (int32_t i = 0; i < width * height && i < static_cast<int32_t>(records.size()); ++i) {
        const CArrayRecord& record = records[static_cast<size_t>(i)];
        const CPoint cell{i % width, i / width};
        if (record[0] == 0) {
            continue;
        }
        // The third field tells the kind of mark: 1 for a room cell, 2 for a gate. Gates wait
        // until all the cells are read, because a gate above its room comes before the room's
        // first cell and a room's rectangle still grows during this loop.
        if (record[2] == 2) {
            gates.push_back(cell);
        } else if (record[2] == 1) {
            auto room = std::find_if(rooms.begin(), rooms.end(),
                                     [&](const CPlanRoom& r) { return isNearRoom(r, cell); });
            // A new room starts as a rectangle of one cell, given as top, left, right, bottom. In
            // kTwoRooms the first room starts as (1, 2); the cells (2, 2) and (3, 2) move its
            // right edge to 3, and the rows below move its bottom to 4. Nearness is measured
            // against the rectangle grown so far.
            if (room == rooms.end()) {
                rooms.push_back({cell.y, cell.x, cell.x, cell.y, {}});
            } else {
                room->top = std::min(room->top, cell.y);
                room->left = std::min(room->left, cell.x);
                room->right = std::max(room->right, cell.x);
                room->bottom = std::max(room->bottom, cell.y);
            }
        }
    }
    for (const CPoint gate : gates) {
        auto room =
            std::find_if(rooms.begin(), rooms.end(), [&](const CPlanRoom& r) { return isNearRoom(r, gate); });
        // A gate near no room is dropped here, so it shows up as a missing gate when the rooms are
        // compared.
        if (room != rooms.end()) {
            room->gates.push_back(gate);
        }
    }
    return rooms;
}

void expectSameRooms(const std::vector<CPlanRoom>& actual, const std::vector<CPlanRoom>& expected) {
    // The loop indexes both vectors, so a different count has to stop the comparison here. The
    // fatal assertion leaves only this function; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        // The four edges are compared as one array, so a failure prints the whole rectangle. The
        // outer parentheses keep the macro from splitting its arguments at the commas inside the
        // braces.
        EXPECT_EQ((std::array{actual[i].top, actual[i].left, actual[i].right, actual[i].bottom}),
                  (std::array{expected[i].top, expected[i].left, expected[i].right, expected[i].bottom}))
            << "room " << i;
        // Gates are compared in order too, so both sides must list them row by row.
        EXPECT_EQ(actual[i].gates, expected[i].gates) << "room " << i;
    }
}

// Binary mode keeps line endings as they are, which the byte-for-byte comparison of the program's
// output needs. A file that can't be opened gives an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A 12 x 6 plan shared by several tests. The left room covers columns 1 to 3 of rows 2 to 4 and
// holds the start; the right room covers columns 8 to 10 of rows 2 and 3, with a water cell in its
// corner. A corridor joins them, and water lies outside the rooms at the bottom left.
const std::vector<std::string> kTwoRooms = {
    "HHHHHHHHHHHH", "H#####.####H", "Hooo##.#wooH", "Ho@o+..+oooH", "Hooo####+..H", "H~~.....####",
};

TEST(FloorPlan, EveryCharacterGivesItsCellTypeRoomGateAndStart) {
    const CFloorPlan plan = parsed(kTwoRooms);
    EXPECT_EQ(plan.getWidth(), 12);
    EXPECT_EQ(plan.getHeight(), 6);
    struct Expected {
        CPoint at;
        uint32_t type;
        bool room;
        bool gate;
    };
    // One cell for each character used in the plan, in the order H # . o w + @ ~. Both w and ~ are
    // water, but only w belongs to a room. A gate is floor and is not itself a room cell, while
    // the start is an ordinary room cell.
    for (const Expected& e : {Expected{{0, 0}, Dungeon::CellType_HardWall, false, false},
                              Expected{{1, 1}, Dungeon::CellType_Wall, false, false},
                              Expected{{6, 1}, Dungeon::CellType_Floor, false, false},
                              Expected{{1, 2}, Dungeon::CellType_Floor, true, false},
                              Expected{{8, 2}, Dungeon::CellType_Water, true, false},
                              Expected{{4, 3}, Dungeon::CellType_Floor, false, true},
                              Expected{{2, 3}, Dungeon::CellType_Floor, true, false},
                              Expected{{1, 5}, Dungeon::CellType_Water, false, false}}) {
        const CPlanCell& cell = plan.getCell(e.at);
        EXPECT_EQ(cell.cellType, e.type) << e.at.x << "," << e.at.y;
        EXPECT_EQ(cell.room, e.room) << e.at.x << "," << e.at.y;
        EXPECT_EQ(cell.gate, e.gate) << e.at.x << "," << e.at.y;
    }
    ASSERT_TRUE(plan.hasStart());
    EXPECT_EQ(plan.getStartPosition(), (CPoint{2, 3}));
    // Each room is top, left, right, bottom and its gates. The gate (7, 3) lies left of the second
    // room's column 8, and (8, 4) lies below its bottom row 3.
    expectSameRooms(plan.getRooms(), {{2, 1, 3, 4, {{4, 3}}}, {2, 8, 10, 3, {{7, 3}, {8, 4}}}});
}

TEST(FloorPlan, TextDropsCommentsCarriageReturnsAndTrailingLinesAndPadsShortRowsWithNone) {
    CFloorPlan plan;
    std::string error;
    ASSERT_TRUE(plan.parseText("; a comment\r\n...\r\n.\r\n; between\n#.#\n\n\n", error)) << error;
    EXPECT_EQ(plan.getWidth(), 3);
    EXPECT_EQ(plan.getHeight(), 3);
    // Three rows remain once the comments and the trailing empty lines are gone: "...", "." and
    // "#.#". The middle one is a single cell, so its columns 1 and 2 are filled with None up to
    // the width of 3.
    EXPECT_EQ(plan.getCell({2, 1}).cellType, Dungeon::CellType_None);
    EXPECT_EQ(plan.getCell({0, 2}).cellType, Dungeon::CellType_Wall);
    // The parser accepts a plan without a start; it is the floor-plan program that refuses one.
    EXPECT_FALSE(plan.hasStart());
    // Errors name the line of the file, comments counted.
    EXPECT_FALSE(plan.parseText("; one\n; two\n..\n.x\n", error));
    // The row ".x" is the second row of the plan but the fourth line of the text. Lines and
    // columns count from 1, so the x at index 1 is in column 2.
    EXPECT_EQ(error, "line 4, column 2: unknown character 'x'");
}

// A refused plan and the whole message it must give. The rows are passed without comments, so the
// line number in a message is the row's index plus 1.
struct BadPlan {
    const char* name;
    std::vector<std::string> rows;
    const char* error;
};

class FloorPlanErrors : public ::testing::TestWithParam<BadPlan> {};

TEST_P(FloorPlanErrors, AreRefusedWithTheirPlace) {
    CFloorPlan plan;
    std::string error;
    EXPECT_FALSE(plan.parse(GetParam().rows, error));
    EXPECT_EQ(error, GetParam().error);
}

// The sizes sit just past the limit: 64 x 65 is 4160 cells and 4097 x 1 is one too many. In
// "oo.oo" the rooms' nearest columns are 1 and 3, two apart, and the diagonal case is two apart
// both ways. In "o.+.o" the gate is two cells from both rooms, so it touches neither. In "o.+oo"
// it touches the second room, but the first is also within two cells and comes first, so it would
// take the gate when the array is read back.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloorPlanErrors,
    ::testing::Values(
        BadPlan{"no rows", {}, "the plan has no cells"},
        BadPlan{"only empty rows", {"", ""}, "the plan has no cells"},
        BadPlan{"more cells than a map holds", std::vector<std::string>(65, std::string(64, '.')),
                "the plan has 64 x 65 cells; a map holds at most 4096"},
        BadPlan{"a row longer than a map",
                {std::string(4097, '.')},
                "the plan has 4097 x 1 cells; a map holds at most 4096"},
        BadPlan{"a tab", {"..", ".\t"}, "line 2, column 2: unknown character byte 0x09"},
        BadPlan{"a second start",
                {"o@o", "ooo", "o@o"},
                "line 3, column 2: a second start '@' (the first is at line 1, column 2)"},
        BadPlan{"a room that is not a rectangle",
                {"oo.", "ooo"},
                "line 1, column 3: the room whose first cell is at line 1, column 1 is not a rectangle; this "
                "cell "
                "inside it is no room cell"},
        BadPlan{
            "rooms one cell apart",
            {"oo.oo"},
            "line 1, column 4: this room is less than three cells from the room at line 1, column 1; they "
            "would be read as one room"},
        BadPlan{
            "rooms one cell apart diagonally",
            {"oo...", "oo...", ".....", "...o."},
            "line 4, column 4: this room is less than three cells from the room at line 1, column 1; they "
            "would be read as one room"},
        BadPlan{"a gate touching no room", {"o.+.o"}, "line 1, column 3: the gate touches no room"},
        BadPlan{
            "a gate near an earlier room",
            {"o.+oo"},
            "line 1, column 3: the gate lies within two cells of the room at line 1, column 1 and would be "
            "read as that room's gate"}),
    [](const auto& info) { return Tavrin::Test::caseName(std::string_view(info.param.name)); });

// The smallest gap allowed: the nearest columns are 1 and 4, three apart, which is just beyond the
// two cells within which a cell joins a room.
TEST(FloorPlan, RoomsTwoCellsApartStaySeparate) {
    const CFloorPlan plan = parsed({"oo..oo", "oo..oo"});
    expectSameRooms(plan.getRooms(), {{0, 0, 1, 1, {}}, {0, 4, 5, 1, {}}});
}

TEST(PlanArrays, RecordsCarryTheTypeAsColumnAndRowAndMarkRoomsAndGates) {
    const CFloorPlan plan = parsed({"H.~ ", "#o+."});
    // The first field is 1 for a cell that exists, and the last two are the column and row that
    // stand for its type: floor is (1, 0), wall (2, 0), hard wall (3, 0) and water (0, 1). The
    // cells o and + give the same record as a plain floor cell, since rooms and gates are marked
    // only in the room array. A None cell is all zeros.
    const std::vector<CArrayRecord> types = decodeRecords(encodeCellTypeArray(plan));
    EXPECT_EQ(types, (std::vector<CArrayRecord>{{1, 0, 3, 0},
                                                {1, 0, 1, 0},
                                                {1, 0, 0, 1},
                                                {0, 0, 0, 0}, // HardWall, Floor, Water, None
                                                {1, 0, 2, 0},
                                                {1, 0, 1, 0},
                                                {1, 0, 1, 0},
                                                {1, 0, 1, 0}}));
    // Only the o and the + leave a mark here, 1 and 2 in the third field. The plain floor cell
    // after them stays zero like the walls.
    const std::vector<CArrayRecord> rooms = decodeRecords(encodeRoomDataArray(plan));
    EXPECT_EQ(rooms, (std::vector<CArrayRecord>{{0, 0, 0, 0},
                                                {0, 0, 0, 0},
                                                {0, 0, 0, 0},
                                                {0, 0, 0, 0},
                                                {0, 0, 0, 0},
                                                {1, 0, 1, 0},
                                                {1, 0, 2, 0},
                                                {0, 0, 0, 0}}));
}

// Each layer of the demo tile set covers its own cells: the floor stones every cell but None,
// the edge layers their cell types, the glow the ends of each room's top wall and the corners
// beyond them.
TEST(PlanChips, EachDemoLayerCoversItsCells) {
    const CFloorPlan plan = parsed({"##H~", "#ooo", "#ooo", "#o@o"});
    const CArrayRecord none{0, -1, 0, 0};
    // Gives one mark a cell in row order, so each string below reads as the plan's four rows of
    // four.
    const auto present = [&](EChipLayerKind kind) {
        std::string marks;
        for (const CArrayRecord& record : decodeRecords(encodeChipArray(plan, kind))) {
            EXPECT_TRUE(record[0] == 1 || record == none) << "a cell without a chip is {0, -1, 0, 0}";
            marks += record[0] == 1 ? 'x' : '-';
        }
        return marks;
    };
    EXPECT_EQ(present(EChipLayerKind::Floor), "xxxxxxxxxxxxxxxx");
    // Hard wall counts as wall in this layer, so the H at (2, 0) is marked and only the water cell
    // breaks the top row.
    EXPECT_EQ(present(EChipLayerKind::Wall), "xxx-x---x---x---");
    EXPECT_EQ(present(EChipLayerKind::Water), "---x------------");
    // The room's top row is row 1, columns 1 to 3. Its left lamp is at (1, 0) with its light at
    // (0, 0). The right end would be at (3, 0), which is water and not wall, so nothing hangs
    // there.
    EXPECT_EQ(present(EChipLayerKind::Glow), "xx--------------");
    for (const CArrayRecord& record : decodeRecords(encodeChipArray(plan, EChipLayerKind::Floor))) {
        if (record[0] == 1) {
            // In a chip record the last two fields are the column and row of the stone within the
            // picture, here columns 0 to 3 and rows 0 to 1.
            EXPECT_EQ(record[1], 0);
            EXPECT_TRUE(record[2] >= 0 && record[2] < 4 && record[3] >= 0 && record[3] < 2)
                << "one of the floor picture's 4 x 2 stones";
        }
    }
}

// The demo dungeon's plans as the content build reads them.
const char* const kDemoPlans[] = {"001.txt", "002.txt", "003.txt"};

// Reads a plan from the source tree, not from the built archives, so the tests using it run
// without built content. A parse error is reported, but the plan is still returned.
CFloorPlan demoPlan(const char* name) {
    CFloorPlan plan;
    std::string error;
    EXPECT_TRUE(plan.parseText(
        readFile(std::filesystem::path(Tavrin::Test::sourceDir()) / "content/plans/T01" / name), error))
        << error;
    return plan;
}

// The glow pieces of a plan, one mark a cell in row order: the piece's column, or '-'.
std::string glowMarks(const CFloorPlan& plan) {
    std::string marks;
    for (const CArrayRecord& record : decodeRecords(encodeChipArray(plan, EChipLayerKind::Glow))) {
        // One digit is enough because the glow pieces are columns 0 to 3; a column above 9 would
        // no longer give a digit.
        marks += record[0] == 1 ? static_cast<char>('0' + record[2]) : '-';
    }
    return marks;
}

// A room's lamps hang on its top wall, one over each end of its top row (pieces 1 and 2), each
// with its light over the corner beyond (pieces 0 and 3). An end where a gate opens in the wall
// has no lamp; a corner that is corridor gets no light, nor one outside the plan.
TEST(PlanChips, LampsHangOnTheEndsOfTheTopWall) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        const char* glows;
    };
    // Each string is the plan in row order. In BothEnds the room spans columns 1 to 3 under row 0,
    // so row 0 reads "01-23". In GateAtAnEnd the gate at (1, 0) removes the lamp and its light
    // together, giving "---23", whereas in CorridorOnACorner only the light goes. A room at the
    // left edge has no corner at column -1, and one on row 0 has no wall above it at all.
    const Case cases[] = {
        {"BothEnds", {"#####", "#ooo#", "#o@o#"}, "01-23----------"},
        {"GateBesideTheTopRow", {"#####", "+ooo#", "#o@o#"}, "01-23----------"},
        {"CorridorOnACorner", {".####", "#ooo#", "#o@o#"}, "-1-23----------"},
        {"GateAtAnEnd", {"#+###", "#ooo#", "#o@o#"}, "---23----------"},
        {"GateAboveTheMiddle", {"##.##", "##+##", "#ooo#", "#o@o#"}, "-----01-23----------"},
        {"AgainstTheLeftEdge", {"####", "ooo#", "o@o#"}, "1-23--------"},
        {"AgainstTheTopEdge", {"ooo@o", "#####"}, "----------"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(glowMarks(parsed(c.rows)), c.glows) << c.name;
    }
}

// On each demo floor every room is lit, and every piece of a lamp lies on wall: the lamp itself
// on the wall straight above an end of a room's top row, its light over the corner on wall with
// wall below (how far its light reaches over whoever stands below is the floor pictures' test).
TEST(PlanChips, TheDemoPlansLightEveryRoomFromItsWall) {
    for (const char* name : kDemoPlans) {
        SCOPED_TRACE(name);
        const CFloorPlan plan = demoPlan(name);
        const std::string glows = glowMarks(plan);
        // A room on the top row asks for row -1, so points outside the plan answer '-' before the
        // string is indexed.
        const auto pieceAt = [&](CPoint point) {
            return point.x >= 0 && point.y >= 0 && point.x < plan.getWidth() && point.y < plan.getHeight()
                       ? glows[static_cast<size_t>(point.y * plan.getWidth() + point.x)]
                       : '-';
        };
        // Has no bounds check of its own, so callers must pass a point inside the plan.
        const auto solid = [&](CPoint point) {
            const uint32_t type = plan.getCell(point).cellType;
            return type == Dungeon::CellType_Wall || type == Dungeon::CellType_HardWall;
        };
        for (int32_t y = 0; y < plan.getHeight(); ++y) {
            for (int32_t x = 0; x < plan.getWidth(); ++x) {
                const char piece = pieceAt({x, y});
                if (piece == '-') {
                    continue;
                }
                EXPECT_TRUE(solid({x, y})) << "a lamp on a walkable cell at " << x << "," << y;
                // The row check comes before solid, which would otherwise be asked for a cell
                // below the plan. The chip encoder does not demand wall under a light:
                // GateBesideTheTopRow has one above a gate. The demo plans must therefore keep
                // wall there themselves.
                if (piece == '0' || piece == '3') {
                    EXPECT_TRUE(y + 1 < plan.getHeight() && solid({x, y + 1}))
                        << "a lamp's light over the walkable cell " << x << "," << y + 1;
                }
            }
        }
        for (const CPlanRoom& room : plan.getRooms()) {
            // One lamp is enough, since a gate may open at the other end of the wall.
            const bool lit =
                pieceAt({room.left, room.top - 1}) == '1' || pieceAt({room.right, room.top - 1}) == '2';
            EXPECT_TRUE(lit) << "the room at " << room.left << "," << room.top << " is dark";
        }
    }
}

// Each demo plan read back through the room array gives the rooms and gates the plan draws,
// and its map links every room cell to its room and finds the ponds.
TEST(PlanArrays, TheDemoPlansReadBackAsTheirRooms) {
    for (const char* name : kDemoPlans) {
        SCOPED_TRACE(name);
        const CFloorPlan plan = demoPlan(name);
        ASSERT_TRUE(plan.hasStart());
        EXPECT_GE(plan.getRooms().size(), 3u);
        // Encoding and reading back must give the same rectangles, gates and order. It fails if
        // two rooms run together or a gate goes to another room.
        expectSameRooms(readRoomArray(encodeRoomDataArray(plan), plan.getWidth(), plan.getHeight()),
                        plan.getRooms());
        Dungeon::CMap map;
        ASSERT_TRUE(buildMap(plan, 48, map));
        EXPECT_EQ(map.getRoomCount(), plan.getRooms().size());
        EXPECT_EQ(map.getStartPosition(), plan.getStartPosition());
        for (int32_t y = 0; y < plan.getHeight(); ++y) {
            for (int32_t x = 0; x < plan.getWidth(); ++x) {
                // The map gives a room to exactly the cells the plan marks as room cells, so gates
                // and corridor cells have a null room.
                EXPECT_EQ(map.getCell({x, y})->getRoom() != nullptr, plan.getCell({x, y}).room)
                    << x << "," << y;
            }
        }
        if (std::string(name) == "002.txt") {
            EXPECT_EQ(map.getPondCount(), 2u) << "the hall's pond and the corridor's pool";
        }
    }
}

TEST(PlanArrays, TheLuaFileReturnsTheSizeStartAndArrays) {
    const CFloorPlan plan = parsed(kTwoRooms);
    const std::string text = writePlanLua(plan, "T09/007.txt");
    // rfind with position 0 can match only at the very start, so this checks that the text begins
    // with the header.
    EXPECT_EQ(text.rfind("-- Floor plan T09/007.txt", 0), 0u);
    // Rooms are numbered from 0 in this comment, so room 1 is the plan's second room. Gates are
    // written as column, then row.
    EXPECT_NE(text.find("--   room 1: top 2, left 8, right 10, bottom 3, gates (7, 3) (8, 4)\n"),
              std::string::npos);
    EXPECT_NE(text.find("--   Ho@o+..+oooH\n"), std::string::npos) << "the plan is shown as drawn";

    lua_State* lua = luaL_newstate();
    // The text is run as real Lua. Loading pushes the chunk, and the call replaces it with its
    // single result, the plan's table, which must stay on top of the stack for the reads below.
    ASSERT_EQ(luaL_loadbuffer(lua, text.data(), text.size(), "plan"), 0) << lua_tostring(lua, -1);
    ASSERT_EQ(lua_pcall(lua, 0, 1, 0), 0) << lua_tostring(lua, -1);
    ASSERT_TRUE(lua_istable(lua, -1));
    // Reads from whichever table is on top of the stack and leaves that table there. Numbers pass
    // lua_isstring and are converted, so a width of 12 reads as "12"; a missing field or a boolean
    // reads as "(none)". The text is copied before the pop because Lua owns the pointer.
    const auto field = [&](const char* key) {
        lua_getfield(lua, -1, key);
        std::string value = lua_isstring(lua, -1) ? lua_tostring(lua, -1) : "(none)";
        lua_pop(lua, 1);
        return value;
    };
    EXPECT_EQ(field("width"), "12");
    EXPECT_EQ(field("height"), "6");
    EXPECT_EQ(field("startX"), "2");
    EXPECT_EQ(field("startY"), "3");
    EXPECT_EQ(field("cellTypes"), encodeCellTypeArray(plan));
    EXPECT_EQ(field("rooms"), encodeRoomDataArray(plan));
    lua_getfield(lua, -1, "chips");
    ASSERT_TRUE(lua_istable(lua, -1));
    ASSERT_EQ(lua_objlen(lua, -1), demoChipLayers().size());
    for (size_t i = 0; i < demoChipLayers().size(); ++i) {
        const CDemoChipLayer& layer = demoChipLayers()[i];
        // Lua arrays start at 1, so layer 0 is entry 1. The entry is now on top, and field reads
        // from it until the pop at the end of the loop brings the chips table back.
        lua_rawgeti(lua, -1, static_cast<int>(i + 1));
        EXPECT_EQ(field("name"), layer.layerName);
        EXPECT_EQ(field("picture"), layer.picture);
        // The edge flag is a boolean, which field would report as "(none)", so it is read
        // directly. An absent flag counts as false.
        lua_getfield(lua, -1, "edge");
        EXPECT_EQ(lua_toboolean(lua, -1) != 0, layer.edge);
        lua_pop(lua, 1);
        EXPECT_EQ(field("cells"), encodeChipArray(plan, layer.kind));
        lua_pop(lua, 1);
    }
    lua_close(lua);
}

using Tavrin::Test::ProgramRun;
using Tavrin::Test::runProgram;
using Tavrin::Test::toolPath;

TEST(FloorPlanProgram, PrintsAPlanWritesItsFileAndRefusesBadPlans) {
    const std::string plans = std::string(Tavrin::Test::sourceDir()) + "/content/plans/T01/";
    // With no output path the program prints the Lua text. The header names the plan by its folder
    // and file, T01/002.txt, and not by the full path given.
    const ProgramRun printed = runProgram(toolPath("floor-plan") + " " + plans + "002.txt");
    EXPECT_EQ(printed.status, 0) << printed.out;
    EXPECT_EQ(printed.out.rfind("-- Floor plan T01/002.txt", 0), 0u) << printed.out;
    EXPECT_NE(printed.out.find("    cellTypes = \""), std::string::npos);
    EXPECT_NE(printed.out.find("    rooms = \""), std::string::npos);

    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavrin-floor-plan-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const ProgramRun written =
        runProgram(toolPath("floor-plan") + " " + plans + "002.txt " + (folder / "002.lua").string());
    EXPECT_EQ(written.status, 0) << written.out;
    EXPECT_EQ(written.out, "");
    // The written file must match the printed text byte for byte, and nothing is printed when a
    // file is written.
    EXPECT_EQ(readFile(folder / "002.lua"), printed.out);

    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the program opens the file.
    std::ofstream(folder / "bad.txt") << "; no start\nooo\n";
    const ProgramRun noStart = runProgram(toolPath("floor-plan") + " " + (folder / "bad.txt").string());
    EXPECT_EQ(noStart.status, 1);
    EXPECT_NE(noStart.out.find("bad.txt: the plan has no start '@'"), std::string::npos) << noStart.out;
    std::ofstream(folder / "bad.txt") << "o@o\n.?.\n";
    const ProgramRun unknown = runProgram(toolPath("floor-plan") + " " + (folder / "bad.txt").string() + " " +
                                          (folder / "bad.lua").string());
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.out.find("bad.txt: line 2, column 2: unknown character '?'"), std::string::npos)
        << unknown.out;
    // A refused plan must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "bad.lua"));
    // A plan that can't be read gives status 1, like a bad plan; a call without arguments gives
    // status 2 and the usage text.
    EXPECT_EQ(runProgram(toolPath("floor-plan") + " " + (folder / "missing.txt").string()).status, 1);
    const ProgramRun usage = runProgram(toolPath("floor-plan"));
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.out.find("usage: floor-plan"), std::string::npos);
    // The checks above are all non-fatal, so a failing one still lets the test reach this
    // clean-up.
    std::filesystem::remove_all(folder);
}

TEST(FloorPlanProgram, TheContentBuildPacksEachPlanIntoD200) {
    const std::filesystem::path archive = std::filesystem::path(Tavrin::Test::dataDir()) / "d200.bin";
    if (!std::filesystem::exists(archive)) {
        GTEST_SKIP() << "the content was not built";
    }
    const ProgramRun listed = runProgram(toolPath("tfa-pack") + " list " + archive.string());
    EXPECT_EQ(listed.status, 0) << listed.out;
    for (const char* name : {"001", "002", "003"}) {
        // Entries are listed with backslashes and with ".lcd" after the script's own extension, so
        // plan 001 appears as Dungeon\T01\Plan\001.lua.lcd.
        EXPECT_NE(listed.out.find(std::string("Dungeon\\T01\\Plan\\") + name + ".lua.lcd"), std::string::npos)
            << listed.out;
    }
}

} // namespace
} // namespace Fenmoor::Tools::FloorPlan::Test
