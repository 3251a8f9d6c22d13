/*
 * Checks the shop and monster house records that a room holds: how goods are found and numbered,
 * how long texts are cut, and which bytes are stored. The shop record is first tried alone, with
 * its bytes compared to a buffer written out by hand and then read back from it. The room test
 * sends a whole room through the same serializer and back. The mode decides the direction, true
 * for writing and false for reading, and is set before serialize is called; a reader also needs
 * its buffer filled first.
 */
#include "engine/serialization/Serializer.h"
#include "game/dungeon/MonsterHouseInfo.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/ShopInfo.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace Fenmoor::Dungeon {
namespace {

TEST(ShopInfo, GoodsIndexAndNextShopID) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        std::vector<int32_t> ids;
        int32_t askedID;
        int32_t index;
        int32_t next;
    };
    // The next id is one above the largest, wherever that stands: {7, 1, 3} gives 8. No goods or
    // only negative ids give 0. Above the largest int32_t there is no further id, so the answer
    // stays at that value and does not overflow. Of equal ids the first is found.
    const Case cases[] = {
        {"no goods", {}, 0, -1, 0},
        {"first of two equal ids", {4, 2, 2}, 2, 1, 5},
        {"largest not last", {7, 1, 3}, 3, 2, 8},
        {"only negative ids", {-1, -5}, -5, 1, 0},
        {"largest id there is", {kMax, 3}, 3, 1, kMax},
    };
    for (const Case& c : cases) {
        CShopInfo shop;
        for (const int32_t id : c.ids) {
            shop.getGoods().push_back({id, 1, 1, 10});
        }
        EXPECT_EQ(shop.getGoodsIndex(c.askedID), c.index) << c.name;
        EXPECT_EQ(shop.getNextShopID(), c.next) << c.name;
    }
}

TEST(ShopInfo, TextsAreCutToTheirFieldsWithoutSplittingAPair) {
    CShopInfo shop;
    shop.setBGMFilePath(std::u16string(200, u'a'));
    // The field is 128 units long and the last is kept for the terminator, which leaves 127. The
    // house name further down follows the same rule with 64 and 63.
    EXPECT_EQ(shop.getBGMFilePath(), std::u16string(127, u'a'));
    // A pair whose low half would be unit 128 is left out whole.
    shop.setBGMFilePath(std::u16string(126, u'a') + u"\U0001F41F");
    EXPECT_EQ(shop.getBGMFilePath(), std::u16string(126, u'a'));
    shop.getGoods().push_back({});
    shop.clear();
    EXPECT_TRUE(shop.getGoods().empty());
    EXPECT_EQ(shop.getBGMFilePath(), u"");

    CMonsterHouseInfo house;
    EXPECT_EQ(house.m_houseID, -1);
    house.setHouseName(std::u16string(64, u'x'));
    EXPECT_EQ(house.getHouseName(), std::u16string(63, u'x'));
    house.setBGMFilePath(u"BGM/House.ogg");
    EXPECT_EQ(house.getBGMFilePath(), u"BGM/House.ogg");
}

TEST(ShopInfo, StoredFormIsTheGoodsThenTheMusicBlock) {
    CShopInfo shop;
    CShopGoods fresh;
    EXPECT_EQ(fresh.x, -1);
    EXPECT_EQ(fresh.y, -1);
    shop.getGoods() = {{2, 3, 4, 0x01F4}};
    shop.setBGMFilePath(u"B");
    Tavrin::Serialization::TvSerializer writer;
    writer.setMode(true);
    shop.serialize(writer);
    std::vector<uint8_t> expected = {1, 0, 0, 0, 2, 0,    0,    0, 3, 0,   0,
                                     0, 4, 0, 0, 0, 0xF4, 0x01, 0, 0, 'B', 0};
    // Four bytes for the number of goods, 16 for one record of four little-endian values and 256
    // for the 128 units of the music path, zero filled: 276 bytes. The price 0x01F4 is stored as
    // F4 01 and reads back as 500.
    expected.resize(4 + 16 + 256, 0);
    EXPECT_EQ(writer.getBuffer(), expected);

    Tavrin::Serialization::TvSerializer reader;
    reader.getBuffer() = expected;
    reader.setMode(false);
    CShopInfo loaded;
    loaded.serialize(reader);
    ASSERT_FALSE(reader.hasFailed());
    ASSERT_EQ(loaded.getGoods().size(), 1u);
    EXPECT_EQ(loaded.getGoods()[0].price, 500);
    EXPECT_EQ(loaded.getBGMFilePath(), u"B");
}

// A script may make a room a shop without a shop record; its bytes must still read back, and
// the room read back is a shop with an empty record.
TEST(RoomRecord, AShopRoomWithoutItsRecordStillWritesOne) {
    CRoom room;
    room.m_type = RoomType_Shop;
    Tavrin::Serialization::TvSerializer writer;
    writer.setMode(true);
    room.serialize(writer);
    EXPECT_EQ(writer.getBuffer().size(), CRoom::kMinimumStoredSize + 4 + 256);

    Tavrin::Serialization::TvSerializer reader;
    reader.getBuffer() = writer.getBuffer();
    reader.setMode(false);
    CRoom loaded;
    loaded.serialize(reader);
    ASSERT_FALSE(reader.hasFailed());
    EXPECT_EQ(reader.remaining(), 0u);
    ASSERT_TRUE(loaded.m_shop);
    EXPECT_TRUE(loaded.m_shop->getGoods().empty());
    EXPECT_FALSE(loaded.m_monsterHouse);
}

} // namespace
} // namespace Fenmoor::Dungeon
