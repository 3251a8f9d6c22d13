/*
 * Checks the floor grid of a dungeon: cell types, creation limits, the objects standing on a cell,
 * the stored cell record, rooms and ponds. Each test makes its own CMap, either empty through
 * create or from a text plan through buildFloor, changes it and reads the result back through the
 * getters. Cells, rooms and ponds refer to one another, so many checks compare addresses and not
 * contents. Rooms added by hand reach the cells only when rebuildRooms runs, while buildFloor
 * leaves the ponds already worked out.
 */
#include "tests/game/dungeon/FloorPlan.h"
#include "tests/support/LogCapture.h"

#include "game/dungeon/CellType.h"
#include "game/dungeon/Map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace Fenmoor::Dungeon {
namespace {

using Test::buildFloor;
using Test::CTestObject;
using Test::drawFloor;

TEST(CellType, NamesCoverTheNineTypesOnly) {
    EXPECT_EQ(std::u16string(getCellTypeName(CellType_None)), u"None");
    EXPECT_EQ(std::u16string(getCellTypeName(CellType_HardWall)), u"HardWall");
    EXPECT_EQ(std::u16string(getCellTypeName(CellType_Heat)), u"Heat");
    // Nine names take the values 0 to 8, so 9 is the first value past the end and must give null
    // instead of a read beyond the names.
    EXPECT_EQ(getCellTypeName(9), nullptr);
    EXPECT_EQ(getCellTypeName(0xffffffffu), nullptr);
}

TEST(CellType, TypesFromSixteenUpAreNeverMovable) {
    uint8_t table[kMovableTableSize];
    // With each byte non-zero, a 0 from getMovableEntry can only come from its range check and not
    // from the table's contents.
    std::fill(std::begin(table), std::end(table), uint8_t{0x81});
    EXPECT_EQ(getMovableEntry(table, 15), 0x81);
    EXPECT_EQ(getMovableEntry(table, 16), 0);
    EXPECT_EQ(getMovableEntry(table, 0x80000000u), 0);
}

TEST(Map, CreateMakesRowMajorCellsAndOneWholeRoom) {
    CMap map;
    ASSERT_TRUE(map.create(48, {30, 20}));
    EXPECT_EQ(map.getCellSize(), 48u);
    ASSERT_EQ(map.getCells().size(), 600u);
    for (int32_t i = 0; i < 600; ++i) {
        const CMapCell& cell = map.getCells()[static_cast<size_t>(i)];
        // Index i stands for x = i % 30 and y = i / 30, so cell 31 is (1, 1), the second cell of
        // the second row.
        ASSERT_EQ(cell.getPoint(), (CPoint{i % 30, i / 30}));
        ASSERT_EQ(cell.getCellType(), CellType_None);
        ASSERT_TRUE(cell.isSetUp());
    }
    ASSERT_EQ(map.getRoomCount(), 1u);
    const CRoom* room = map.getRoom(0);
    EXPECT_EQ(room->m_type, RoomType_Normal);
    // Room bounds are inclusive: a map 30 wide and 20 high ends at right 29 and bottom 19.
    EXPECT_EQ((std::array{room->m_top, room->m_left, room->m_right, room->m_bottom}),
              (std::array{0, 0, 29, 19}));
    EXPECT_EQ(map.getRoom(1), nullptr);
    // The coordinates must be checked one by one. In row-major order x = 30 on row 0 would
    // otherwise give index 30, which is the valid cell (0, 1).
    EXPECT_EQ(map.getCell({30, 0}), nullptr);
    EXPECT_EQ(map.getCell({0, -1}), nullptr);
}

TEST(Map, CreateRefusesSizesTheGridCannotHoldAndLeavesTheMapEmpty) {
    struct Case {
        uint32_t cellSize;
        CPoint size;
        bool accepted;
    };
    // The limit is on the number of cells, not on the length of a side: 64 x 64 and 4096 x 1 both
    // make 4096 and pass, while 65 x 64 makes 4160 and is refused. The product of 100000 x 100000
    // does not fit in 32 bits, so it must not be multiplied in that width and then compared.
    const Case cases[] = {
        {48, {64, 64}, true}, {48, {4096, 1}, true}, {48, {1, 1}, true},   {48, {65, 64}, false},
        {48, {0, 10}, false}, {48, {10, -1}, false}, {0, {10, 10}, false}, {48, {100000, 100000}, false},
    };
    for (const Case& c : cases) {
        CMap map;
        // The map starts with a valid 5 x 5 floor, so the checks after a refusal prove that create
        // throws the old contents away instead of leaving them in place.
        ASSERT_TRUE(map.create(32, {5, 5}));
        EXPECT_EQ(map.create(c.cellSize, c.size), c.accepted)
            << c.size.x << "x" << c.size.y << " size " << c.cellSize;
        if (!c.accepted) {
            EXPECT_EQ(map.getWidth(), 0);
            EXPECT_TRUE(map.getCells().empty());
            EXPECT_EQ(map.getRoomCount(), 0u);
        }
    }
}

TEST(MapCell, RemovingTheMiddleOfThreeObjectsKeepsTheOthersPackedInOrder) {
    CMap map;
    ASSERT_TRUE(map.create(48, {3, 3}));
    CMapCell& cell = *map.getCell({1, 1});
    CTestObject a, b, c, d, e;
    for (CTestObject* object : {&a, &b, &c}) {
        ASSERT_TRUE(cell.addCellObject(object));
    }
    ASSERT_TRUE(cell.removeCellObject(&b));
    EXPECT_EQ(cell.getObjectCount(), 2u);
    EXPECT_EQ(cell.getObject(0), &a);
    // Taking b out of slot 1 moves c down from slot 2, and the slot c left must read as null.
    EXPECT_EQ(cell.getObject(1), &c);
    EXPECT_EQ(cell.getObject(2), nullptr);
    EXPECT_EQ(cell.getObject(3), nullptr);
    EXPECT_EQ(b.getCell(), nullptr);
    EXPECT_EQ(c.getCell(), &cell);

    EXPECT_FALSE(cell.removeCellObject(&b)) << "an object not on the cell changes nothing";
    EXPECT_EQ(cell.getObjectCount(), 2u);

    ASSERT_TRUE(cell.addCellObject(&b));
    ASSERT_TRUE(cell.addCellObject(&d));
    // The cell now holds a, c, b and d, which is its full capacity of four. The refused add must
    // not touch e either, so e still has no cell.
    EXPECT_FALSE(cell.addCellObject(&e)) << "a fifth object";
    EXPECT_EQ(e.getCell(), nullptr);
    EXPECT_EQ(cell.getObjectCount(), 4u);
}

TEST(MapCell, AnObjectStandsOnOneCellAtATime) {
    CMap map;
    ASSERT_TRUE(map.create(48, {3, 3}));
    CTestObject object;
    map.getCell({0, 0})->addCellObject(&object);
    // Moving a cell's draw position also moves the objects that stand on it.
    map.getCell({0, 0})->setDrawPosition(4.0f, 8.0f);
    EXPECT_EQ(object.getDrawPosition().y, 8.0f);
    // No removal comes first: adding the object to a second cell has to take it off the first, or
    // two cells would list the same object.
    map.getCell({2, 2})->addCellObject(&object);
    EXPECT_EQ(map.getCell({0, 0})->getObjectCount(), 0u);
    EXPECT_EQ(object.getCell(), map.getCell({2, 2}));
}

TEST(MapCell, RecordBytesFollowTheStoredLayout) {
    CMap map;
    ASSERT_TRUE(map.create(48, {8, 8}));
    CMapCell& cell = *map.getCell({3, 5});
    cell.setCellType(CellType_Water);
    cell.setDrawPosition(1.5f, -2.0f);
    cell.setExplored(true);
    CTestObject a, b;
    cell.addCellObject(&a);
    cell.addCellObject(&b);
    // Object pointers mean nothing in a stored record, so the caller supplies a function that
    // turns each object into a number.
    const CMapCellRecord record =
        cell.toRecord([&](const CCellObject* o) { return o == &a ? 0x11u : 0x22u; });
    uint8_t bytes[sizeof record];
    std::memcpy(bytes, &record, sizeof record);
    // Values lie low byte first. The point (3, 5) is at offsets 4 and 8, 1.5f (0x3fc00000) at 12,
    // -2.0f (0xc0000000) at 16 and the cell type at 20. The object count 2 is at 36, followed by
    // four object slots from 40, of which the two unused ones are zero.
    const uint8_t expected[56] = {1,    0,    0,    0,    3,    0,    0, 0, 5, 0, 0, 0, 0x00, 0x00,
                                  0xc0, 0x3f, 0x00, 0x00, 0x00, 0xc0, 4, 0, 0, 0, 0, 0, 0,    0,
                                  0,    0,    0,    0,    1,    0,    0, 0, 2, 0, 0, 0, 0x11, 0,
                                  0,    0,    0x22, 0,    0,    0,    0, 0, 0, 0, 0, 0, 0,    0};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof expected));
}

TEST(Map, AroundPointsOfTheCornerAreEastSouthEastAndSouth) {
    CMap map;
    ASSERT_TRUE(map.create(48, {4, 4}));
    // The order fits a clockwise walk that begins in the north, with y growing downwards, and
    // points off the map are left out. That is why (1, 1) starts with (1, 0) and ends with (0, 0)
    // in the north-west.
    EXPECT_EQ(map.getAroundCellPoints({0, 0}), (std::vector<CPoint>{{1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(map.getAroundCellPoints({1, 1}).size(), 8u);
    EXPECT_EQ(map.getAroundCellPoints({1, 1}).front(), (CPoint{1, 0}));
    EXPECT_EQ(map.getAroundCellPoints({1, 1}).back(), (CPoint{0, 0}));
}

TEST(Map, ALaterOverlappingRoomTakesTheSharedCells) {
    Tavrin::Test::LogCapture log;
    CMap map;
    ASSERT_TRUE(map.create(48, {6, 4}));
    // Drops the whole-map room that create made, so that the rooms added below get the indices 0
    // and 1.
    map.clearRoom();
    CRoom first;
    first.m_right = 3;
    first.m_bottom = 3;
    CRoom second;
    second.m_left = 2;
    second.m_right = 9; // past the map's edge: those cells are skipped
    second.m_bottom = 0;
    map.addRoom(first);
    map.addRoom(second);
    const CRoom* firstAddress = map.getRoom(0);
    CRoom outside;
    outside.m_top = outside.m_bottom = -5;
    // These rooms lie on row -5, off the map, so they claim no cell. They are there to make the
    // list grow, which must not move earlier rooms because cells hold pointers to them.
    for (int i = 0; i < 20; ++i) {
        map.addRoom(outside);
    }
    EXPECT_EQ(map.getRoom(0), firstAddress) << "rooms move while the list grows";
    ASSERT_TRUE(map.rebuildRooms());
    EXPECT_EQ(map.getCell({0, 0})->getRoom(), map.getRoom(0));
    // Cell (2, 0) lies in both rooms and goes to the one added later. Cell (2, 1) stays with the
    // first, since the second covers row 0 only.
    EXPECT_EQ(map.getCell({2, 0})->getRoom(), map.getRoom(1));
    EXPECT_EQ(map.getCell({5, 0})->getRoom(), map.getRoom(1));
    EXPECT_EQ(map.getCell({2, 1})->getRoom(), map.getRoom(0));
    EXPECT_EQ(map.getCell({5, 1})->getRoom(), nullptr);
    EXPECT_TRUE(log.contains("部屋が重なっている"));
}

TEST(Map, PondsAreFourConnectedGroupsWithBrinkAroundThem) {
    CMap map;
    ASSERT_TRUE(buildFloor(map, {
                                    "........",
                                    ".~~.....",
                                    ".~...~..",
                                    "......~.",
                                    "........",
                                }));
    // Floor that touches water in any of the eight directions becomes brink, although water cells
    // join into one pond only across their sides.
    EXPECT_EQ(drawFloor(map), (std::vector<std::string>{
                                  ",,,,....",
                                  ",~~,,,,.",
                                  ",~,,,~,,",
                                  ",,,.,,~,",
                                  ".....,,,",
                              }));
    ASSERT_EQ(map.getPondCount(), 3u) << "water touching only at a corner is two ponds";
    EXPECT_EQ(map.getPond(0)->m_points, (std::vector<CPoint>{{1, 1}, {2, 1}, {1, 2}}));
    EXPECT_EQ(map.getPond(1)->m_points, (std::vector<CPoint>{{5, 2}}));
    EXPECT_EQ(map.getPond(2)->m_points, (std::vector<CPoint>{{6, 3}}));
    EXPECT_EQ(map.getCellPond(*map.getCell({0, 0})), map.getPond(0));
    EXPECT_EQ(map.getCellPond(*map.getCell({2, 2})), map.getPond(0));
    // Cell (6, 2) borders both (5, 2) and (6, 3), so two ponds could claim it and the lower index
    // wins.
    EXPECT_EQ(map.getCellPond(*map.getCell({6, 2})), map.getPond(1))
        << "the first pond to reach a cell marks it";
    EXPECT_EQ(map.getCellPond(*map.getCell({7, 4})), map.getPond(2));
    EXPECT_EQ(map.getCellPond(*map.getCell({7, 0})), nullptr);

    // A second rebuild derives the same ponds again from the restored floor.
    map.rebuildPonds();
    EXPECT_EQ(map.getPondCount(), 3u);
    EXPECT_EQ(map.getCell({3, 2})->getCellType(), CellType_Brink);
}

TEST(Map, APondHoldingTheCornerIsFoundWhole) {
    CMap map;
    ASSERT_TRUE(buildFloor(map, {
                                    "~~~.",
                                    "~~..",
                                    "....",
                                }));
    ASSERT_EQ(map.getPondCount(), 1u);
    // The points come row by row, not in the order a fill would spread from the corner: (2, 0)
    // stands before (0, 1) although it is farther from (0, 0).
    EXPECT_EQ(map.getPond(0)->m_points, (std::vector<CPoint>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}));
    for (const CPoint p : map.getPond(0)->m_points) {
        EXPECT_EQ(map.getCellPond(*map.getCell(p)), map.getPond(0));
    }
}

} // namespace
} // namespace Fenmoor::Dungeon
