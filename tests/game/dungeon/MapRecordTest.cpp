/*
 * Checks that a map written to bytes by CMap::serialize reads back as the same floor, and that
 * damaged bytes are refused. Each test starts with writeSampleFloor, which builds one fixed floor
 * and returns its record, then passes that record, whole, cut or patched, to readFloor on another
 * map. Cell objects travel as ids, which a registry turns back into pointers at load. The patching
 * tests find their fields through a chain of byte offsets that fits just this sample floor, so a
 * change to the sample or to the record layout has to be carried into those constants as well.
 */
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

// Holds plain pointers and deletes nothing; the tests own the objects as locals. Using separate
// registries for writing and reading lets one id lead to a different object after the load.
class CTestRegistry : public ICellObjectRegistry {
public:
    void add(uint32_t id, CCellObject* object) { m_objects[id] = object; }
    // Searches by value because the map is keyed by id. The result 0 means the object is not
    // registered, so 0 must not be handed out as an id.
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

// A floor with a monster house (with gates) and a shop, a pond, two objects on one cell and a
// chip layer.
std::vector<uint8_t> writeSampleFloor(CMap& map, CTestRegistry& registry, CTestObject& a, CTestObject& b) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this helper returns
    // the bytes.
    EXPECT_TRUE(buildFloor(map, {
                                    "#######",
                                    "#..~..#",
                                    "#.....#",
                                    "#######",
                                }));
    // Starts from no rooms, so the two added below get indexes 0 and 1, which the tests and the
    // record offsets rely on.
    map.clearRoom();
    CRoom left;
    left.m_type = RoomType_MonsterHouse;
    left.m_top = 1;
    left.m_left = 1;
    left.m_right = 2;
    left.m_bottom = 2;
    // The gates lie in column 3, outside the room's columns 1 to 2, so a gate cell belongs to no
    // room after loading.
    left.m_gates = {{3, 1}, {3, 2}};
    left.m_monsterHouse = std::make_shared<CMonsterHouseInfo>();
    left.m_monsterHouse->setHouseName(u"魔物の巣");
    left.m_monsterHouse->setBGMFilePath(u"BGM/House.ogg");
    left.m_monsterHouse->m_houseID = 7;
    CRoom right;
    right.m_type = RoomType_Shop;
    right.m_top = 1;
    right.m_left = 4;
    right.m_right = 5;
    right.m_bottom = 2;
    right.m_shop = std::make_shared<CShopInfo>();
    // The values are shop id, x, y and price. The number of entries is part of the offset chain:
    // two goods lie between the goods count and the shop music.
    right.m_shop->getGoods() = {{0, 4, 1, 100}, {1, 5, 2, 250}};
    right.m_shop->setBGMFilePath(u"BGM/Shop.ogg");
    map.addRoom(left);
    map.addRoom(right);
    map.rebuildRooms();
    map.setStartPosition({2, 2});
    // The order matters: a takes slot 0 and b slot 1, and the round trip expects the same slots.
    map.getCell({5, 2})->addCellObject(&a);
    map.getCell({5, 2})->addCellObject(&b);
    registry.add(7, &a);
    registry.add(9, &b);

    auto layer = std::make_shared<CChipLayer>();
    layer->setName(u"床");
    layer->setVisible(true);
    auto chip = std::make_shared<CChipInfo>();
    chip->setFileName(u"Map/Chip/A.png");
    chip->setEdge(true);
    layer->getChipSet().getChipInfos().push_back(chip);
    // One chip cell for each of the 7 x 4 map cells; reading refuses 27 or 29. Entries left at
    // their defaults have chip index -1.
    layer->getChipCells().resize(28);
    // Index 9 is cell (2, 1), as 1 * 7 + 2 = 9. The column and row differ from each other so that
    // a swap on reading would show.
    layer->getChipCells()[9] = CChipCell{1, {}, 0, 2, 1};
    map.getChipLayers().push_back(layer);

    TvSerializer writer;
    writer.setMode(true);
    EXPECT_TRUE(map.serialize(writer, &registry));
    return writer.getBuffer();
}

// Loads into the map passed in and hands back the result of serialize unchecked, since some
// callers expect a failure.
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
    // Writing alters the brink marks on the map itself for a while, so the source floor is checked
    // too, not just the loaded one.
    EXPECT_EQ(drawFloor(original)[1], "#.,~,.#") << "writing restores the marks it took off";

    CTestObject loadedA, loadedB;
    // The same ids stand for other objects here, so the pointers checked below can come only from
    // the id lookup.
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
    // Cell (2, 2) is no water but touches the pond diagonally; brink cells must find their pond
    // again too.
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

    const CRoom& house = *loaded.getRoom(0);
    EXPECT_EQ(house.m_type, RoomType_MonsterHouse);
    ASSERT_TRUE(house.m_monsterHouse);
    EXPECT_EQ(house.m_monsterHouse->getHouseName(), u"魔物の巣");
    EXPECT_EQ(house.m_monsterHouse->getBGMFilePath(), u"BGM/House.ogg");
    EXPECT_EQ(house.m_monsterHouse->m_houseID, 7);
    EXPECT_FALSE(house.m_shop);
    const CRoom& shop = *loaded.getRoom(1);
    EXPECT_EQ(shop.m_type, RoomType_Shop);
    EXPECT_FALSE(shop.m_monsterHouse);
    ASSERT_TRUE(shop.m_shop);
    ASSERT_EQ(shop.m_shop->getGoods().size(), 2u);
    EXPECT_EQ(shop.m_shop->getGoods()[1].shopID, 1);
    EXPECT_EQ(shop.m_shop->getGoods()[1].x, 5);
    EXPECT_EQ(shop.m_shop->getGoods()[1].y, 2);
    EXPECT_EQ(shop.m_shop->getGoods()[1].price, 250);
    EXPECT_EQ(shop.m_shop->getBGMFilePath(), u"BGM/Shop.ogg");

    ASSERT_EQ(loaded.getChipLayers().size(), 1u);
    const CChipLayer& layer = *loaded.getChipLayers()[0];
    EXPECT_EQ(layer.getName(), u"床");
    EXPECT_TRUE(layer.isVisible());
    ASSERT_EQ(layer.getChipSet().getChipInfos().size(), 1u);
    EXPECT_EQ(layer.getChipSet().getChipInfos()[0]->getFileName(), u"Map/Chip/A.png");
    EXPECT_TRUE(layer.getChipSet().getChipInfos()[0]->isEdge());
    ASSERT_EQ(layer.getChipCells().size(), 28u);
    EXPECT_EQ(layer.getChipCells()[9].present, 1);
    EXPECT_EQ(layer.getChipCells()[9].column, 2);
    EXPECT_EQ(layer.getChipCells()[9].row, 1);
    EXPECT_EQ(layer.getChipCells()[8].chipIndex, -1);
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
    // Id 7 is unknown, so a is dropped and b moves from slot 1 to slot 0, leaving no gap before
    // it.
    EXPECT_EQ(cell.getObjectCount(), 1u);
    EXPECT_EQ(cell.getObject(0), &loadedB);
    EXPECT_EQ(cell.getObject(1), nullptr);
}

TEST(MapRecord, EveryTruncationFailsAndEmptiesTheMap) {
    CMap original;
    CTestRegistry registry;
    CTestObject a, b;
    const std::vector<uint8_t> bytes = writeSampleFloor(original, registry, a, b);
    // Stops one byte short of the full record, the one length that must succeed.
    for (size_t length = 0; length < bytes.size(); ++length) {
        CMap map;
        // The map already holds a floor, so the empty state checked below shows that a failed read
        // clears old content as well as half-read data.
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
// Two 4-byte fields, width and height, lie between offsets 4 and 12; the start position's x and y
// then fill 12 to 20.
constexpr size_t kStartXOffset = 12;
constexpr size_t kRoomCountOffset = 20;
constexpr size_t kHouseRoomOffset = 24;
// Type, rectangle, gate count, two gates.
constexpr size_t kHousePresenceOffset = kHouseRoomOffset + 4 + 16 + 4 + 16;
// The presence byte takes a single byte, so the record starts at 65 and the fields from here on
// need not be aligned.
constexpr size_t kHouseRecordOffset = kHousePresenceOffset + 1;
// The next room follows directly: the house room stores nothing for the shop it lacks.
constexpr size_t kShopRoomOffset = kHouseRecordOffset + sizeof(CMonsterHouseInfo);
// Type, rectangle, no gates, no monster house.
constexpr size_t kGoodsCountOffset = kShopRoomOffset + 4 + 16 + 4 + 1;
constexpr size_t kShopMusicOffset = kGoodsCountOffset + 4 + 2 * sizeof(CShopGoods);
// The music path is a fixed field of 128 two-byte units, whatever the length of the text, unlike
// the chip layer's texts, which take just their length plus a terminator.
constexpr size_t kCellCountOffset = kShopMusicOffset + 256;
constexpr size_t kFirstCellOffset = kCellCountOffset + 4;
constexpr size_t kChipLayerCountOffset = kFirstCellOffset + 28 * sizeof(CMapCellRecord);
// Name "床" with its terminator, the visible byte.
constexpr size_t kChipImageCountOffset = kChipLayerCountOffset + 4 + 4 + 1;
// "Map/Chip/A.png" with its terminator, the edge flag.
constexpr size_t kChipCellCountOffset = kChipImageCountOffset + 4 + 30 + 1;
// Must equal the size of the written record. The corruption test compares the two first, so a
// layout change that alters the size stops it before it patches the wrong fields.
constexpr size_t kRecordSize = kChipCellCountOffset + 4 + 28 * sizeof(CChipCell);

// Overwrites four bytes in place, in the machine's byte order. memcpy is used because the offset
// may be unaligned; the caller must keep offset + 4 within the buffer.
void put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

TEST(MapRecord, CorruptCountsAndValuesFailTheRead) {
    CMap original;
    CTestRegistry registry;
    CTestObject a, b;
    const std::vector<uint8_t> bytes = writeSampleFloor(original, registry, a, b);
    ASSERT_EQ(bytes.size(), kRecordSize);

    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> corrupt;
    };
    // Each case breaks one rule and leaves the rest of the record valid. The huge counts also
    // catch size sums done in 32 bits: 0x20000000 gates of 8 bytes make 2^32, which would wrap to
    // 0 and seem to fit. A start x of 7 is the first column outside a map 7 wide.
    const Case cases[] = {
        {"cell size 0", [](auto& v) { put32(v, kCellSizeOffset, 0); }},
        {"width 0", [](auto& v) { put32(v, kWidthOffset, 0); }},
        {"more than 4096 cells", [](auto& v) { put32(v, kWidthOffset, 5000); }},
        {"start outside", [](auto& v) { put32(v, kStartXOffset, 7); }},
        {"room count past the bytes", [](auto& v) { put32(v, kRoomCountOffset, 0x10000000); }},
        {"gate count past the bytes", [](auto& v) { put32(v, kHouseRoomOffset + 20, 0x20000000); }},
        {"goods count past the bytes", [](auto& v) { put32(v, kGoodsCountOffset, 0x10000000); }},
        {"cell count not width by height", [](auto& v) { put32(v, kCellCountOffset, 27); }},
        {"cell count past the bytes", [](auto& v) { put32(v, kCellCountOffset, 0xffffffffu); }},
        {"five objects in a cell", [](auto& v) { put32(v, kFirstCellOffset + 36, 5); }},
        {"cell out of its place", [](auto& v) { put32(v, kFirstCellOffset + 4, 3); }},
        {"chip layer count past the bytes", [](auto& v) { put32(v, kChipLayerCountOffset, 0x10000000); }},
        {"chip image count past the bytes", [](auto& v) { put32(v, kChipImageCountOffset, 0x40000000); }},
        {"chip cell count past the bytes", [](auto& v) { put32(v, kChipCellCountOffset, 0x10000000); }},
        {"fewer chip cells than map cells",
         [](auto& v) {
             // Count and bytes shrink together, so the record is complete in itself and the read
             // can fail only on the mismatch with the 28 map cells.
             put32(v, kChipCellCountOffset, 27);
             v.resize(v.size() - sizeof(CChipCell));
         }},
        {"more chip cells than map cells",
         [](auto& v) {
             put32(v, kChipCellCountOffset, 29);
             // The added bytes are zero and keep the record long enough for 29 chip cells, so
             // running out of data is not what fails.
             v.resize(v.size() + sizeof(CChipCell));
         }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one corruption does not carry over into the next.
        std::vector<uint8_t> corrupt = bytes;
        c.corrupt(corrupt);
        CMap map;
        EXPECT_FALSE(readFloor(map, corrupt, &registry)) << c.name;
        EXPECT_TRUE(map.getCells().empty()) << c.name;
        EXPECT_EQ(map.getRoomCount(), 0u) << c.name;
        EXPECT_TRUE(map.getChipLayers().empty()) << c.name;
    }
}

// The edges of a stored room come from the file: a room spanning the whole integer range used to
// walk billions of cells while marking them.
TEST(MapRecord, ARoomSpanningTheIntegerRangeMarksOnlyTheMapsCells) {
    CMap original;
    CTestRegistry registry;
    CTestObject a, b;
    std::vector<uint8_t> bytes = writeSampleFloor(original, registry, a, b);
    // Skips the room's 4-byte type; the edges follow in the order top, left, right, bottom.
    const size_t edges = kHouseRoomOffset + 4;
    put32(bytes, edges + 0, 0x80000000u);  // top
    put32(bytes, edges + 4, 0x80000000u);  // left
    put32(bytes, edges + 8, 0x7fffffffu);  // right
    put32(bytes, edges + 12, 0x7fffffffu); // bottom
    CMap loaded;
    ASSERT_TRUE(readFloor(loaded, bytes, &registry));
    // Cells (0, 0) and (6, 3) are opposite corners of the map, so the oversized room is cut to the
    // map instead of being refused.
    EXPECT_EQ(loaded.getCell({0, 0})->getRoom(), loaded.getRoom(0));
    EXPECT_EQ(loaded.getCell({6, 3})->getRoom(), loaded.getRoom(0));
    EXPECT_EQ(loaded.getCell({5, 2})->getRoom(), loaded.getRoom(1)) << "the later room still marks its cells";
}

TEST(MapRecord, StoredTextsWithoutATerminatorEndInsideTheirFields) {
    CMap original;
    CTestRegistry registry;
    CTestObject a, b;
    std::vector<uint8_t> bytes = writeSampleFloor(original, registry, a, b);
    // Writes each unit low byte first with a zero high byte, which suits only characters below
    // 256. Units are two bytes, so 64 of them cover 128 bytes.
    auto fill = [&bytes](size_t offset, size_t units, char16_t unit) {
        for (size_t i = 0; i < units; ++i) {
            bytes[offset + 2 * i] = static_cast<uint8_t>(unit);
            bytes[offset + 2 * i + 1] = 0;
        }
    };
    // The three fields are filled to their last unit with different letters, so a text running on
    // into the next field would show: the name's 64 units end at byte 128, where the music path
    // begins.
    fill(kHouseRecordOffset, 64, u'N');
    fill(kHouseRecordOffset + 128, 128, u'M');
    fill(kShopMusicOffset, 128, u'S');
    CMap loaded;
    ASSERT_TRUE(readFloor(loaded, bytes, &registry));
    // The last unit of a full field is given up for the terminator: 64 units yield 63 characters,
    // and 128 yield 127.
    EXPECT_EQ(loaded.getRoom(0)->m_monsterHouse->getHouseName(), std::u16string(63, u'N'));
    EXPECT_EQ(loaded.getRoom(0)->m_monsterHouse->getBGMFilePath(), std::u16string(127, u'M'));
    EXPECT_EQ(loaded.getRoom(0)->m_monsterHouse->m_houseID, 7) << "the id after the texts is untouched";
    EXPECT_EQ(loaded.getRoom(1)->m_shop->getBGMFilePath(), std::u16string(127, u'S'));
}

} // namespace
} // namespace Fenmoor::Dungeon
