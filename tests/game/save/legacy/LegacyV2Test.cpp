// Version-2 saves, written by hand at the format's offsets, read into the current game: the
// minimal save through the slot, one table of changed records, the item record's carry-over, and
// every cut of the payload.
#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/Enemy.h"
#include "game/actor/Player.h"
#include "game/data/game/ResultInfo.h"
#include "game/item/Item.h"
#include "game/save/legacy/VersionGameSerializers.h"
#include "game/save/legacy/VersionSaveDataControllers.h"
#include "tests/game/save/legacy/LegacyFixture.h"
#include "tests/support/legacy/LegacySaves.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace Fenmoor;
using namespace Fenmoor::Test;
using namespace Fenmoor::Test::LegacySaves;
using Tavrin::Serialization::TvSerializer;

class LegacyV2 : public LegacyFixture {
protected:
    LegacyV2() { version = 2; }
    // One item record; the serializer is left past what it read.
    static bool readItem(const Bytes& record, std::shared_ptr<Item::CItem>& item, uint32_t* left = nullptr) {
        TvSerializer s;
        s.getBuffer() = record;
        s.setMode(false);
        const bool read = deserializeVersion2Item(s, item);
        if (left != nullptr) {
            *left = s.remaining();
        }
        return read;
    }
};

LegacyImage withEntry(const std::function<void(LegacyImage&)>& change) {
    LegacyImage image(2392);
    change(image);
    return image;
}

TEST_F(LegacyV2, TheMinimalSaveLoadsThroughTheSlot) {
    const CResultInfo resetEntry5 = entry(5);
    settings->getResultSetting().returned = 1;
    settings->getResultSetting().nextScene = 6;
    ASSERT_TRUE(loadSlot(2, minimalVersion2().payload()));

    EXPECT_EQ(gameData->getGlobalFlag(3), 1);
    EXPECT_EQ(gameData->getGlobalFlag(15), 0);
    EXPECT_EQ(gameData->getGlobalInt(16), 0);
    EXPECT_EQ(gameData->getGlobalInt(17), 7);

    const CResultInfo& first = entry(0);
    EXPECT_EQ(first.valid, 1);
    EXPECT_EQ(first.score, 1234);
    EXPECT_EQ(first.playerName.str(), u"ゆうしゃ");
    EXPECT_EQ(first.status.getBaseAttack(), 12.0f);
    EXPECT_EQ(first.status.getAttack(), 12.0f);
    EXPECT_EQ(first.status.getMaxLife(), 120.0f);
    EXPECT_EQ(first.weaponName.str(), u"木の棒");
    EXPECT_EQ(first.retired, 1);
    EXPECT_EQ(first.dead, 0);
    EXPECT_EQ(first.lastFloorName.str(), u"地下3階");
    EXPECT_EQ(first.elapsedSeconds, 0.0f) << "version 2 kept no time";
    for (uint32_t i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entry(i).valid, 0);
        EXPECT_EQ(entry(i).dead, 1);
        EXPECT_EQ(entry(i).drawScreenShot, 1);
        EXPECT_EQ(entry(i).status.getMaxLife(), 1.0f);
        EXPECT_EQ(entry(i).status.getForce(), 1);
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

    ASSERT_EQ(storageSize(0), 1u);
    EXPECT_EQ((*gameData->getStorageItemList(0))[0]->getItemList().size(), 1u);
    for (int32_t list = 1; list < 19; ++list) {
        EXPECT_EQ(storageSize(list), 0u) << list;
    }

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

TEST_F(LegacyV2, TheWriterPutsTheMinimalSaveAtTheFormatsOffsets) {
    const Bytes payload = minimalVersion2Payload();
    EXPECT_EQ(minimalVersion2().payload(), payload);
    const auto u32At = [&](size_t at) {
        return payload[at] | payload[at + 1] << 8 | payload[at + 2] << 16 | payload[at + 3] << 24;
    };
    EXPECT_EQ(payload[9'216], 1) << "the first result's valid flag";
    EXPECT_EQ(u32At(21'176), 777);
    EXPECT_EQ(u32At(21'180), 0);
    EXPECT_EQ(u32At(21'192), 1);
    EXPECT_TRUE(readPayload(payload));
}

TEST_F(LegacyV2, ChangedRecordsReadBackAsTheFormatSays) {
    struct Case {
        const char* name;
        std::function<void(LegacySave&)> change;
        bool loads;
        std::function<void()> check;
    };
    const LegacyImage useIfTaken = LegacyImage(version2ItemStatus()).u8(189, 1);
    const Case cases[] = {
        {"the second clear flag alone clears",
         [](LegacySave& save) {
             save.rankings[0] = withEntry([](LegacyImage& e) { e.u8(0, 1).u8(1615, 1); });
         },
         true,
         [&] {
             EXPECT_EQ(entry(0).cleared, 1);
             EXPECT_EQ(entry(0).dead, 0);
         }},
        {"returned in a meltdown is returned and dead",
         [](LegacySave& save) {
             save.rankings[0] = withEntry([](LegacyImage& e) { e.u8(1613, 1).u8(1616, 1); });
         },
         true,
         [&] {
             EXPECT_EQ(entry(0).returned, 1);
             EXPECT_EQ(entry(0).dead, 1);
             EXPECT_EQ(entry(0).backgroundPath.str(), u"Menu/Result/meltdown_back.png");
         }},
        {"retired and returned keep the stored bytes",
         [](LegacySave& save) {
             save.rankings[0] = withEntry([](LegacyImage& e) { e.u8(1612, 2).u8(1613, 3); });
         },
         true,
         [&] {
             EXPECT_EQ(entry(0).retired, 2);
             EXPECT_EQ(entry(0).returned, 3);
             EXPECT_EQ(entry(0).dead, 0);
         }},
        {"a 100-unit name keeps its first 64 units",
         [](LegacySave& save) {
             save.rankings[0] = withEntry([](LegacyImage& e) { e.utf16(12, std::u16string(100, u'名')); });
         },
         true, [&] { EXPECT_EQ(entry(0).playerName.str(), std::u16string(64, u'名')); }},
        {"equipment indices are stored as read",
         [](LegacySave& save) {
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
        {"20 items in list 12", [](LegacySave& save) { save.storage[12].assign(20, version2Item()); }, true,
         [&] {
             EXPECT_EQ(storageSize(12), 20u);
             EXPECT_EQ(storageSize(13), 0u);
         }},
        {"a use-if-taken item in storage fails after the lists before it",
         [&](LegacySave& save) { save.storage[4] = {version2Item(kPlainItemID, {}, useIfTaken)}; }, false,
         [&] {
             EXPECT_TRUE(playerIsTheLoadedOne());
             EXPECT_EQ(storageSize(0), 1u);
             EXPECT_EQ(storageSize(4), 0u);
         }},
        {"a use-if-taken item is accepted held and inside a container",
         [&](LegacySave& save) {
             save.player = version2Actor(1, {version2Item(kPlainItemID, {}, useIfTaken)});
             save.storage[0] = {version2Item(kPlainItemID, {version2Item(kPlainItemID, {}, useIfTaken)})};
         },
         true,
         [&] {
             EXPECT_FALSE(player()->getItemList()[0]->isPlainItem());
             EXPECT_FALSE((*gameData->getStorageItemList(0))[0]->getItemList()[0]->isPlainItem());
         }},
        {"a player record of another kind fails", [](LegacySave& save) { save.player = version2Actor(3); },
         false, [&] { EXPECT_FALSE(playerIsTheLoadedOne()); }},
        {"byte 1540 alone: dead, the return flag kept",
         [](LegacySave& save) { save.handOver[4].u8(1540, 1).u8(1542, 0); }, true,
         [&] {
             EXPECT_EQ(settings->getResultSetting().dead, 1);
             EXPECT_EQ(settings->getResultSetting().returned, 1);
         }},
        {"retired", [](LegacySave& save) { save.handOver[4].u8(1541, 1).u8(1542, 0); }, true,
         [&] {
             EXPECT_EQ(settings->getResultSetting().retired, 1);
             EXPECT_EQ(settings->getResultSetting().dead, 0);
         }},
        {"a meltdown", [](LegacySave& save) { save.handOver[4].u8(1544, 1); }, true,
         [&] {
             const CResultSetting& result = settings->getResultSetting();
             EXPECT_EQ(result.dead, 1);
             EXPECT_EQ(result.returned, 0);
             EXPECT_EQ(result.cleared, 0);
             EXPECT_EQ(result.clearBonus, 0);
             EXPECT_EQ(result.cause.str(), u"核の炎に包まれた。");
         }},
        {"200-unit texts keep 127 units, 40 arrive whole",
         [](LegacySave& save) {
             save.handOver[4].utf16(512, std::u16string(200, u'長')).utf16(1028, std::u16string(40, u'階'));
         },
         true,
         [&] {
             EXPECT_EQ(settings->getResultSetting().damageName.str(), std::u16string(127, u'長'));
             EXPECT_EQ(settings->getResultSetting().lastFloorName.str(), std::u16string(40, u'階'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameData->reset();
        settings->clearResultSetting();
        settings->getResultSetting().returned = 1;
        LegacySave save = minimalVersion2();
        c.change(save);
        EXPECT_EQ(readPayload(save.payload()), c.loads);
        c.check();
    }
}

TEST_F(LegacyV2, AnItemRecordCarriesItsBlockOverThroughTheSetters) {
    // Item 102 has 40 slots from its setup; a seal count of 40 reaches the 37 stored seals.
    LegacyImage block(196);
    block.u32(8, 25).i32(12, 5).i32(16, 200).i32(20, -150).u32(32, 40);
    for (uint32_t i = 0; i < 37; ++i) {
        block.u32(36 + 4 * i, i + 1);
    }
    std::shared_ptr<Item::CItem> item;
    uint32_t left = 1;
    ASSERT_TRUE(readItem(version2Item(kSlottedItemID, {}, block), item, &left));
    EXPECT_EQ(left, 0u);
    const Item::CItemStatus& status = item->getItemStatus();
    EXPECT_EQ(status.getUseCount(), 10u);
    EXPECT_EQ(status.getBaseAttack(), 5);
    EXPECT_EQ(status.getAttack(), 5 + 99) << "the base plus the item's max reinforcement";
    EXPECT_EQ(status.getBaseDefense(), -99);
    EXPECT_EQ(status.getSlotCount(), 40u);
    EXPECT_EQ(status.getSlotAbility(36), 37u);
    EXPECT_EQ(status.getSlotAbility(37), 0u) << "only 37 seals were stored";
    // The weights: all 24 cleared, then the stored 2.0 first.
    EXPECT_EQ(item->getOriginParam().getWeight(0), 2.0f);
    for (uint32_t category = 1; category < 24; ++category) {
        EXPECT_EQ(item->getOriginParam().getWeight(category), 0.0f) << category;
    }

    // An item without slots keeps none: seals reach only the slots the item has.
    ASSERT_TRUE(readItem(version2Item(kPlainItemID, {}, block), item));
    EXPECT_EQ(item->getItemStatus().getSlotCount(), 0u);
    EXPECT_EQ(item->getItemStatus().getSlotAbility(0), 0u);
}

TEST_F(LegacyV2, ASevenItemTreeKeepsItsOrderAndParents) {
    // Three containers, each holding one item; the ids say where each stood.
    const auto leaf = [](uint32_t price) {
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
        EXPECT_EQ(container.getParentItem(), root.get());
        EXPECT_EQ(container.getItemStatus().getPrice(), static_cast<int32_t>(i));
        ASSERT_EQ(container.getItemList().size(), 1u);
        EXPECT_EQ(container.getItemList()[0]->getParentItem(), &container);
        EXPECT_EQ(container.getItemList()[0]->getItemStatus().getPrice(), static_cast<int32_t>(100 + i));
    }

    // An unknown id anywhere in the tree leaves the out-parameter as it was.
    containers[2] = version2Item(kPlainItemID, {version2Item(101)});
    std::shared_ptr<Item::CItem> untouched = root;
    EXPECT_FALSE(readItem(version2Item(kPlainItemID, containers), untouched));
    EXPECT_EQ(untouched, root);
}

TEST_F(LegacyV2, AnActorRecordOfKind3MakesAnEnemy) {
    TvSerializer s;
    s.getBuffer() = version2Actor(3);
    s.setMode(false);
    std::shared_ptr<Actor::CActor> actor;
    ASSERT_TRUE(deserializeVersion2Actor(s, actor));
    EXPECT_NE(std::dynamic_pointer_cast<Actor::CEnemy>(actor), nullptr);
    EXPECT_EQ(s.remaining(), 0u);
}

TEST_F(LegacyV2, EveryCutOfTheMinimalSaveFailsWithWhatWasReadBeforeIt) {
    const Bytes payload = minimalVersion2Payload();
    const size_t playerAt = 21'464;
    const size_t heldAt = playerAt + 34 + 352;
    const size_t animationsAt = heldAt + 259;
    const size_t storageAt = animationsAt + 4 * kAnimationStateSize + 4;
    ASSERT_EQ(storageAt, playerAt + version2Actor().size());
    const size_t storedItemEnd = storageAt + 4 + 2 * 259;
    const size_t blocksAt = storedItemEnd + 12 * 4;
    const size_t advEnd = blocksAt + 264 + 260;
    std::vector<size_t> boundaries = {1024, 5120, 9216, 9216 + 2392, 21'176, 21'180, 21'192, 21'196, 21'200};
    for (size_t field : {0, 34, 38, 170, 171, 172, 182, 186, 190, 194, 195, 259, 260, 382}) {
        boundaries.push_back(playerAt + field);
    }
    for (size_t itemAt : {heldAt, storageAt + 4, storageAt + 4 + 259}) {
        for (size_t field : {0, 4, 5, 7, 11, 207, 255}) {
            boundaries.push_back(itemAt + field);
        }
    }
    for (size_t field : {0, 4, 30, 34, 136}) {
        boundaries.push_back(animationsAt + field);
    }
    for (size_t count : {storageAt, storedItemEnd, blocksAt - 4}) {
        boundaries.push_back(count);
    }
    for (size_t block : {0, 264, 524, 784, 1300}) {
        boundaries.push_back(blocksAt + block);
    }
    std::vector<size_t> cuts = {payload.size() - 1};
    for (size_t boundary : boundaries) {
        cuts.insert(cuts.end(), {boundary, boundary + 1});
    }
    for (size_t section : {1024, 5120, 9216, 21'176, 21'180, 21'192}) {
        cuts.push_back(section - 1);
    }
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        mark();
        settings->clearSceneSettings();
        ASSERT_FALSE(readPayload(Bytes(payload.begin(), payload.begin() + static_cast<ptrdiff_t>(cut))));
        ASSERT_TRUE(isReset() || cut >= 21'180);
        ASSERT_EQ(playerIsTheLoadedOne(), cut >= storageAt);
        ASSERT_EQ(storageSize(0), cut >= storedItemEnd ? 1u : 0u);
        ASSERT_EQ(settings->getADVSetting().scriptFilePath.str(), cut >= advEnd ? u"ADV/opening.lua" : u"");
    }
}

} // namespace
