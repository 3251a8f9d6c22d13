// Version-2 saves, written by hand at the format's offsets, read into the current game: the
// minimal save through the slot, one table of changed records and the item record's carry-over
// (what the versions share is in LegacyVersionsTest.cpp).
#include "engine/serialization/Serializer.h"
#include "game/actor/Player.h"
#include "game/data/game/ResultInfo.h"
#include "game/item/Item.h"
#include "game/save/legacy/VersionGameSerializers.h"
#include "game/save/legacy/VersionSaveDataControllers.h"
#include "tests/game/save/legacy/LegacyFixture.h"
#include "tests/support/legacy/LegacySaves.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace Fenmoor;
using namespace Fenmoor::Test;
using namespace Fenmoor::Test::LegacySaves;
using Tavrin::Serialization::TvSerializer;

// Checks version-2 data at two levels. Whole saves go through the slot or through
// expectRecordCases and are judged by the game data, player and settings they leave; single item
// records go through readItem, which needs no save around them and reports how many bytes were
// left over. The item tests therefore cover clamping, slots, the order of children and parent
// links, while the save tests cover how records combine, what is limited on the way in and how far
// a refused save gets.
class LegacyV2 : public LegacyVersionFixture<2> {
protected:
    // One item record; the serializer is left past what it read.
    static bool readItem(const Bytes& record, std::shared_ptr<Item::CItem>& item, uint32_t* left = nullptr) {
        // A new serializer for every call, so reading starts at the first byte of the record and
        // nothing is left from an earlier call.
        TvSerializer s;
        s.getBuffer() = record;
        // False selects reading; the buffer already holds the record at this point.
        s.setMode(false);
        const bool read = deserializeVersion2Item(s, item);
        // The count is taken after a failed read as well; callers that do not need it pass
        // nothing.
        if (left != nullptr) {
            *left = s.remaining();
        }
        return read;
    }
};

TEST_F(LegacyV2, TheMinimalSaveLoadsThroughTheSlot) {
    // A copy by value, taken before the load. The save has five places per list, so place 5 must
    // come out byte for byte as it was, which the memcmp below compares against this copy.
    const CResultInfo resetEntry5 = entry(5);
    // Seeded by hand, as is the next scene: version 2 fills neither from the file, so 1 and 6 have
    // to survive the load.
    settings->getResultSetting().returned = 1;
    settings->getResultSetting().nextScene = 6;
    ASSERT_TRUE(loadSlot(2, minimalSaveOf(2).payload()));

    // Unlike version 1, whose tables stay as stored, version 2 has its tables fixed up after
    // reading.
    expectFixedUpTables();

    expectFilledEntry();
    const CResultInfo& first = entry(0);
    // The entry stores one attack value, 12, and both the base and the current attack receive it.
    EXPECT_EQ(first.status.getBaseAttack(), 12.0f);
    EXPECT_EQ(first.status.getAttack(), 12.0f);
    EXPECT_EQ(first.status.getMaxLife(), 120.0f);
    // The reserved bytes where version 3 keeps its time hold a time here: none is carried.
    EXPECT_EQ(first.elapsedSeconds, 0.0f) << "version 2 kept no time";
    EXPECT_EQ(first.frameCount, 0);
    for (uint32_t i = 1; i < 5; ++i) {
        expectZeroEntry(i);
    }
    EXPECT_EQ(std::memcmp(&entry(5), &resetEntry5, sizeof(CResultInfo)), 0);

    EXPECT_EQ(gameData->getPlayerMoney(), 777u);
    ASSERT_NE(gameData->findUnidentifiedItemInfo(kPlainItemID), nullptr);

    ASSERT_TRUE(playerIsTheLoadedOne());
    Actor::CPlayer& hero = *player();
    EXPECT_EQ(hero.getMotionBlock().name.str(), u"walk");
    EXPECT_EQ(hero.getTurnState(), 2);
    // Version 2: the one attack becomes base and current alike.
    EXPECT_EQ(hero.getActorStatus().getBaseAttack(), 12.0f);
    EXPECT_EQ(hero.getActorStatus().getAttack(), 12.0f);
    EXPECT_EQ(hero.getActorStatus().getIntValueAt(14), kScriptMarker);
    ASSERT_EQ(hero.getItemList().size(), 1u);
    EXPECT_EQ(hero.getEquippedWeaponItem(), hero.getItemList()[0].get());
    EXPECT_EQ(hero.getItemList()[0]->getItemStatus().getPrice(), 20);
    EXPECT_EQ(hero.getItemList()[0]->getName(), kItemName) << "the name is the file's";

    expectOnlyTheStoredContainer();

    EXPECT_EQ(settings->getDungeonSetting().resume, 1);
    EXPECT_EQ(settings->getMovieSetting().movieFilePath.str(), u"Movie/op.ogv");
    const CResultSetting& result = settings->getResultSetting();
    EXPECT_EQ(result.damageSourceName.str(), u"ゴーレム");
    EXPECT_EQ(result.lastFloorNumber, 4);
    EXPECT_EQ(result.cleared, 1);
    EXPECT_EQ(result.dead, 0);
    EXPECT_EQ(result.returned, 1) << "version 2 holds no return flag";
    EXPECT_EQ(result.nextScene, 6) << "version 2 does not read the next scene";
}

TEST_F(LegacyV2, ChangedRecordsReadBackAsTheFormatSays) {
    // The use-if-taken flag is at byte 189 in this version's item status, not at 293 as in version
    // 1.
    const LegacyImage useIfTaken = LegacyImage(version2ItemStatus()).u8(189, 1);
    // The function after the table sets the return flag to 1, so that a case can tell a flag the
    // load left alone from one it cleared.
    expectRecordCases(
        {
            {"retired and returned keep the stored bytes",
             [](LegacySave& save) {
                 // 2 and 3 are used because a conversion to true or false would turn both into 1;
                 // coming back unchanged, they show that the bytes are copied.
                 save.rankings[0] = withEntry(2, [](LegacyImage& e) { e.u8(1612, 2).u8(1613, 3); });
             },
             true,
             [&] {
                 EXPECT_EQ(entry(0).retired, 2);
                 EXPECT_EQ(entry(0).returned, 3);
                 EXPECT_EQ(entry(0).dead, 0);
             }},
            {"equipment indices are stored as read",
             [](LegacySave& save) {
                 // The minimal save's player holds a single item, so 2 and 5 point past the end of
                 // the list. Loading does not compare the indices with the list, which is why the
                 // checks read the indices and not the equipped items.
                 save.equipment[0] = 2;
                 save.equipment[1] = 0;
                 save.equipment[2] = 5;
             },
             true,
             [&] {
                 EXPECT_EQ(player()->getEquippedWeaponIndex(), 2);
                 EXPECT_EQ(player()->getEquippedShieldIndex(), 0);
                 EXPECT_EQ(player()->getEquippedAmuletIndex(), 5);
             }},
            {"money above the limit", [](LegacySave& save) { save.money = 5'000'000; }, true,
             [&] { EXPECT_EQ(gameData->getPlayerMoney(), 999'999u); }},
            {"20 items in list 12", [](LegacySave& save) { save.storage[12].assign(20, version2Item()); },
             true,
             [&] {
                 // The 20 items stay together in list 12, and none of them spills into the next
                 // list.
                 EXPECT_EQ(storageSize(12), 20u);
                 EXPECT_EQ(storageSize(13), 0u);
             }},
            {"a use-if-taken item in storage fails after the lists before it",
             [&](LegacySave& save) { save.storage[4] = {version2Item(kPlainItemID, {}, useIfTaken)}; }, false,
             [&] {
                 // The player and list 0 come before list 4 in the reading order and stay loaded.
                 // The refused item itself is not added, so list 4 remains empty.
                 EXPECT_TRUE(playerIsTheLoadedOne());
                 EXPECT_EQ(storageSize(0), 1u);
                 EXPECT_EQ(storageSize(4), 0u);
             }},
            {"a use-if-taken item is accepted held and inside a container",
             [&](LegacySave& save) {
                 // The refusal covers only items that lie directly in a storage list. Here the
                 // flagged item is once in the player's hands and once inside a plain container,
                 // and both are accepted.
                 save.player = version2Actor(1, {version2Item(kPlainItemID, {}, useIfTaken)});
                 save.storage[0] = {version2Item(kPlainItemID, {version2Item(kPlainItemID, {}, useIfTaken)})};
             },
             true,
             [&] {
                 EXPECT_FALSE(player()->getItemList()[0]->isPlainItem());
                 EXPECT_FALSE((*gameData->getStorageItemList(0))[0]->getItemList()[0]->isPlainItem());
             }},
            {"a player record of another kind fails",
             [](LegacySave& save) { save.player = version2Actor(3); }, false,
             [&] { EXPECT_FALSE(playerIsTheLoadedOne()); }},
            {"byte 1540 alone: dead, the return flag kept",
             [](LegacySave& save) { save.handOver[4].u8(1540, 1).u8(1542, 0); }, true,
             [&] {
                 // With the clear flag at 1542 gone, byte 1540 leaves the result dead and does not
                 // touch the return flag, which still has the 1 seeded before the load.
                 EXPECT_EQ(settings->getResultSetting().dead, 1);
                 EXPECT_EQ(settings->getResultSetting().returned, 1);
             }},
            {"retired", [](LegacySave& save) { save.handOver[4].u8(1541, 1).u8(1542, 0); }, true,
             [&] {
                 // Retired is byte 1541 in this version; version 1 has it at 1540.
                 EXPECT_EQ(settings->getResultSetting().retired, 1);
                 EXPECT_EQ(settings->getResultSetting().dead, 0);
             }},
            {"a meltdown", [](LegacySave& save) { save.handOver[4].u8(1544, 1); }, true,
             [&] {
                 // The clear flag at 1542 is still set, yet the meltdown at 1544 undoes it
                 // together with its bonus. It also clears the return flag, which was seeded with
                 // 1.
                 const CResultSetting& result = settings->getResultSetting();
                 EXPECT_EQ(result.dead, 1);
                 EXPECT_EQ(result.returned, 0);
                 EXPECT_EQ(result.cleared, 0);
                 EXPECT_EQ(result.clearBonus, 0);
                 EXPECT_EQ(result.cause.str(), u"核の炎に包まれた。");
             }},
            {"200-unit texts keep 127 units, 40 arrive whole",
             [](LegacySave& save) {
                 // The texts fit between their neighbours: 200 units are 400 bytes, so the first
                 // ends at 912, before the floor name at 1028, and the 40 units there end at 1108,
                 // well before the outcome bytes from 1540 on.
                 save.handOver[4]
                     .utf16(512, std::u16string(200, u'長'))
                     .utf16(1028, std::u16string(40, u'階'));
             },
             true,
             [&] {
                 EXPECT_EQ(settings->getResultSetting().damageName.str(), std::u16string(127, u'長'));
                 EXPECT_EQ(settings->getResultSetting().lastFloorName.str(), std::u16string(40, u'階'));
             }},
        },
        [&] { settings->getResultSetting().returned = 1; });
}

TEST_F(LegacyV2, AnItemRecordCarriesItsBlockOverThroughTheSetters) {
    // Item 102 has 40 slots from its setup; a seal count of 40 reaches the 37 stored seals. The
    // cursed byte right after them is set, so a 38th seal read past them would show.
    LegacyImage block(196);
    // Most values lie outside their limits on purpose. The use count 25 comes out as 10, the 200
    // at offset 16 as attack 104, and the defense -150 as -99; only the base attack 5 passes
    // unchanged.
    block.u32(8, 25).i32(12, 5).i32(16, 200).i32(20, -150).u32(32, 40).u8(184, 1);
    for (uint32_t i = 0; i < 37; ++i) {
        // Seal i holds i + 1, so no stored seal is zero and a shift by one would show. The last
        // one, 37, starts at 36 + 4 * 36 = 180 and ends at 184, where the cursed byte is.
        block.u32(36 + 4 * i, i + 1);
    }
    std::shared_ptr<Item::CItem> item;
    // Starts at 1 so that the 0 checked below must have been written by the call.
    uint32_t left = 1;
    ASSERT_TRUE(readItem(version2Item(kSlottedItemID, {}, block), item, &left));
    // The record has to be used up exactly; inside a save, one byte too many or too few would
    // shift everything read after it.
    EXPECT_EQ(left, 0u);
    const Item::CItemStatus& status = item->getItemStatus();
    EXPECT_EQ(status.getUseCount(), 10u);
    EXPECT_EQ(status.getBaseAttack(), 5);
    EXPECT_EQ(status.getAttack(), 5 + 99) << "the base plus the item's max reinforcement";
    EXPECT_EQ(status.getBaseDefense(), -99);
    EXPECT_EQ(status.getSlotCount(), 40u);
    EXPECT_EQ(status.getSlotAbility(36), 37u);
    EXPECT_EQ(status.getSlotAbility(37), 0u) << "only 37 seals were stored";
    EXPECT_TRUE(status.getCurse());
    // The weights: all 24 cleared, then the stored 2.0 first.
    EXPECT_EQ(item->getOriginParam().getWeight(0), 2.0f);
    for (uint32_t category = 1; category < 24; ++category) {
        EXPECT_EQ(item->getOriginParam().getWeight(category), 0.0f) << category;
    }

    // An item without slots keeps none: seals reach only the slots the item has.
    ASSERT_TRUE(readItem(version2Item(kPlainItemID, {}, block), item));
    // Asked through item again, not through status: that reference belongs to the first item,
    // which the second read has replaced.
    EXPECT_EQ(item->getItemStatus().getSlotCount(), 0u);
    EXPECT_EQ(item->getItemStatus().getSlotAbility(0), 0u);
}

TEST_F(LegacyV2, ASevenItemTreeKeepsItsOrderAndParents) {
    // Three containers, each holding one item; the ids say where each stood.
    const auto leaf = [](uint32_t price) {
        // The price at offset 0 serves as a name tag: containers get 0 to 2 and their leaves 100
        // to 102, so a swapped or misplaced item is noticed.
        return version2Item(kPlainItemID, {}, LegacyImage(version2ItemStatus()).u32(0, price));
    };
    std::vector<Bytes> containers;
    for (uint32_t i = 0; i < 3; ++i) {
        containers.push_back(
            version2Item(kPlainItemID, {leaf(100 + i)}, LegacyImage(version2ItemStatus()).u32(0, i)));
    }
    std::shared_ptr<Item::CItem> root;
    ASSERT_TRUE(readItem(version2Item(kPlainItemID, containers), root));
    ASSERT_EQ(root->getItemList().size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const Item::CItem& container = *root->getItemList()[i];
        // The parent must be the final object, not a temporary one used while reading, so the
        // addresses are compared.
        EXPECT_EQ(container.getParentItem(), root.get());
        EXPECT_EQ(container.getItemStatus().getPrice(), static_cast<int32_t>(i));
        ASSERT_EQ(container.getItemList().size(), 1u);
        EXPECT_EQ(container.getItemList()[0]->getParentItem(), &container);
        EXPECT_EQ(container.getItemList()[0]->getItemStatus().getPrice(), static_cast<int32_t>(100 + i));
    }

    // An unknown id anywhere in the tree leaves the out-parameter as it was.
    containers[2] = version2Item(kPlainItemID, {version2Item(101)});
    // Starts out equal to root, so a changed pointer would show. The unknown id is in the third
    // container, after two good ones were read, and that half-built tree must not reach the
    // caller.
    std::shared_ptr<Item::CItem> untouched = root;
    EXPECT_FALSE(readItem(version2Item(kPlainItemID, containers), untouched));
    EXPECT_EQ(untouched, root);
}

} // namespace
