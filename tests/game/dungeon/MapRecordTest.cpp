#include "tests/game/dungeon/FloorPlan.h"

#include "engine/serialization/Serializer.h"
#include "game/dungeon/CellObjectRegistry.h"
#include "game/dungeon/Map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

namespace Fenmoor::Dungeon {
namespace {

using Tavrin::Serialization::TvSerializer;
using Test::buildFloor;
using Test::CTestObject;
using Test::drawFloor;

class CTestRegistry : public ICellObjectRegistry {
public:
    void add(uint32_t id, CCellObject* object) { m_objects[id] = object; }
    uint32_t getObjectId(const CCellObject* object) const override {
        for (const auto& [id, known] : m_objects) {
            if (known == object) {
                return id;
            }
        }
        return 0;
    }
    CCellObject* findObject(uint32_t id) const override {
        const auto found = m_objects.find(id);
        return found != m_objects.end() ? found->second : nullptr;
    }

private:
    std::map<uint32_t, CCellObject*> m_objects;
};

// A floor with two rooms (one with gates), a pond and two objects on one cell.
std::vector<uint8_t> writeSampleFloor(CMap& map, CTestRegistry& registry, CTestObject& a, CTestObject& b) {
    EXPECT_TRUE(buildFloor(map, {
                                    "#######",
                                    "#..~..#",
                                    "#.....#",
                                    "#######",
                                }));
    map.clearRoom();
    CRoom left;
    left.m_top = 1;
    left.m_left = 1;
    left.m_right = 2;
    left.m_bottom = 2;
    left.m_gates = {{3, 1}, {3, 2}};
    CRoom right;
    right.m_top = 1;
    right.m_left = 4;
    right.m_right = 5;
    right.m_bottom = 2;
    map.addRoom(left);
    map.addRoom(right);
    map.rebuildRooms();
    map.setStartPosition({2, 2});
    map.getCell({5, 2})->addCellObject(&a);
    map.getCell({5, 2})->addCellObject(&b);
    registry.add(7, &a);
    registry.add(9, &b);
    TvSerializer writer;
    writer.setMode(true);
    EXPECT_TRUE(map.serialize(writer, &registry));
    return writer.getBuffer();
}

bool readFloor(CMap& map, const std::vector<uint8_t>& bytes, const ICellObjectRegistry* registry) {
    TvSerializer reader;
    reader.getBuffer() = bytes;
    reader.setMode(false);
    return map.serialize(reader, registry);
}

TEST(MapRecord, RoundTripRestoresBrinkPondsRoomsAndObjects) {
    CMap original;
    CTestRegistry registry;
    CTestObject a, b;
    const std::vector<uint8_t> bytes = writeSampleFloor(original, registry, a, b);
    EXPECT_EQ(drawFloor(original)[1], "#.,~,.#") << "writing restores the marks it took off";

    CTestObject loadedA, loadedB;
    CTestRegistry loadedRegistry;
    loadedRegistry.add(7, &loadedA);
    loadedRegistry.add(9, &loadedB);
    CMap loaded;
    ASSERT_TRUE(readFloor(loaded, bytes, &loadedRegistry));
    EXPECT_EQ(drawFloor(loaded), drawFloor(original));
    EXPECT_EQ(loaded.getStartPosition(), (CPoint{2, 2}));
    EXPECT_EQ(loaded.getCellSize(), 48u);
    ASSERT_EQ(loaded.getPondCount(), 1u);
    EXPECT_EQ(loaded.getCellPond(*loaded.getCell({3, 1})), loaded.getPond(0));
    EXPECT_EQ(loaded.getCellPond(*loaded.getCell({2, 2})), loaded.getPond(0));
    ASSERT_EQ(loaded.getRoomCount(), 2u);
    EXPECT_EQ(loaded.getRoom(0)->m_gates, (std::vector<CPoint>{{3, 1}, {3, 2}}));
    EXPECT_EQ(loaded.getCell({1, 1})->getRoom(), loaded.getRoom(0));
    EXPECT_EQ(loaded.getCell({5, 2})->getRoom(), loaded.getRoom(1));
    EXPECT_EQ(loaded.getCell({3, 1})->getRoom(), nullptr);
    EXPECT_EQ(loaded.getCell({5, 2})->getObject(0), &loadedA);
    EXPECT_EQ(loaded.getCell({5, 2})->getObject(1), &loadedB);
    EXPECT_EQ(loadedB.getCell(), loaded.getCell({5, 2}));
    EXPECT_TRUE(loaded.getCell({0, 0})->isSetUp());
}

TEST(MapRecord, UnknownObjectIdsAreDroppedAndTheRestPacked) {
    CMap original;
    CTestRegistry registry;
    CTestObject a, b;
    const std::vector<uint8_t> bytes = writeSampleFloor(original, registry, a, b);
    CTestObject loadedB;
    CTestRegistry onlyB;
    onlyB.add(9, &loadedB);
    CMap loaded;
    ASSERT_TRUE(readFloor(loaded, bytes, &onlyB));
    const CMapCell& cell = *loaded.getCell({5, 2});
    EXPECT_EQ(cell.getObjectCount(), 1u);
    EXPECT_EQ(cell.getObject(0), &loadedB);
    EXPECT_EQ(cell.getObject(1), nullptr);
}

TEST(MapRecord, EveryTruncationFailsAndEmptiesTheMap) {
    CMap original;
    CTestRegistry registry;
    CTestObject a, b;
    const std::vector<uint8_t> bytes = writeSampleFloor(original, registry, a, b);
    for (size_t length = 0; length < bytes.size(); ++length) {
        CMap map;
        ASSERT_TRUE(map.create(32, {4, 4}));
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_FALSE(readFloor(map, cut, &registry))
            << "read " << length << " of " << bytes.size() << " bytes";
        ASSERT_EQ(map.getWidth(), 0);
        ASSERT_TRUE(map.getCells().empty());
        ASSERT_EQ(map.getRoomCount(), 0u);
        ASSERT_EQ(map.getPondCount(), 0u);
    }
}

// Offsets in the sample floor's record.
constexpr size_t kCellSizeOffset = 0;
constexpr size_t kWidthOffset = 4;
constexpr size_t kStartXOffset = 12;
constexpr size_t kRoomCountOffset = 20;
constexpr size_t kFirstRoomOffset = 24;
// Type, rectangle, gate count, two gates, presence byte.
constexpr size_t kFirstRoomSize = 4 + 16 + 4 + 16 + 1;
constexpr size_t kSecondRoomSize = 4 + 16 + 4 + 1;
constexpr size_t kCellCountOffset = kFirstRoomOffset + kFirstRoomSize + kSecondRoomSize;
constexpr size_t kFirstCellOffset = kCellCountOffset + 4;

void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

TEST(MapRecord, CorruptCountsAndValuesFailTheRead) {
    CMap original;
    CTestRegistry registry;
    CTestObject a, b;
    const std::vector<uint8_t> bytes = writeSampleFloor(original, registry, a, b);
    ASSERT_EQ(bytes.size(), kFirstCellOffset + 28 * 56 + 4);

    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> corrupt;
    };
    const Case cases[] = {
        {"cell size 0", [](auto& v) { put32(v, kCellSizeOffset, 0); }},
        {"width 0", [](auto& v) { put32(v, kWidthOffset, 0); }},
        {"more than 4096 cells", [](auto& v) { put32(v, kWidthOffset, 5000); }},
        {"start outside", [](auto& v) { put32(v, kStartXOffset, 7); }},
        {"room count past the bytes", [](auto& v) { put32(v, kRoomCountOffset, 0x10000000); }},
        {"gate count past the bytes", [](auto& v) { put32(v, kFirstRoomOffset + 20, 0x20000000); }},
        {"monster house record", [](auto& v) { v[kFirstRoomOffset + kFirstRoomSize - 1] = 1; }},
        {"shop room", [](auto& v) { put32(v, kFirstRoomOffset, 2); }},
        {"cell count not width by height", [](auto& v) { put32(v, kCellCountOffset, 27); }},
        {"cell count past the bytes", [](auto& v) { put32(v, kCellCountOffset, 0xffffffffu); }},
        {"five objects in a cell", [](auto& v) { put32(v, kFirstCellOffset + 36, 5); }},
        {"cell out of its place", [](auto& v) { put32(v, kFirstCellOffset + 4, 3); }},
        {"chip layers", [](auto& v) { put32(v, v.size() - 4, 1); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> corrupt = bytes;
        c.corrupt(corrupt);
        CMap map;
        EXPECT_FALSE(readFloor(map, corrupt, &registry)) << c.name;
        EXPECT_TRUE(map.getCells().empty()) << c.name;
        EXPECT_EQ(map.getRoomCount(), 0u) << c.name;
    }
}

// The edges of a stored room come from the file: a room spanning the whole integer range used to
// walk billions of cells while marking them.
TEST(MapRecord, ARoomSpanningTheIntegerRangeMarksOnlyTheMapsCells) {
    CMap original;
    CTestRegistry registry;
    CTestObject a, b;
    std::vector<uint8_t> bytes = writeSampleFloor(original, registry, a, b);
    const size_t edges = kFirstRoomOffset + 4;
    put32(bytes, edges + 0, 0x80000000u);  // top
    put32(bytes, edges + 4, 0x80000000u);  // left
    put32(bytes, edges + 8, 0x7fffffffu);  // right
    put32(bytes, edges + 12, 0x7fffffffu); // bottom
    CMap loaded;
    ASSERT_TRUE(readFloor(loaded, bytes, &registry));
    EXPECT_EQ(loaded.getCell({0, 0})->getRoom(), loaded.getRoom(0));
    EXPECT_EQ(loaded.getCell({6, 3})->getRoom(), loaded.getRoom(0));
    EXPECT_EQ(loaded.getCell({5, 2})->getRoom(), loaded.getRoom(1)) << "the later room still marks its cells";
}

} // namespace
} // namespace Fenmoor::Dungeon
