// Version-5 saves, written by hand at the format's offsets, read into the current game: the
// minimal save through the slot's own file, the player rebuilt from the default directory,
// storage by item type, dropped items, bonus items, the records on their own, every cut of the
// payload, and the save written back in the current format.
#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/Player.h"
#include "game/core/script/ScriptError.h"
#include "game/data/game/ResultInfo.h"
#include "game/data/save/SaveContainer.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"
#include "game/item/SignFactory.h"
#include "game/save/legacy/VersionGameSerializers.h"
#include "game/save/legacy/VersionSaveDataControllers.h"
#include "tests/game/save/legacy/LegacyFixture.h"
#include "tests/support/legacy/LegacySaves.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Fenmoor;
using namespace Fenmoor::Test;
using namespace Fenmoor::Test::LegacySaves;
using Tavrin::Serialization::TvSerializer;

// Besides the fixture's items (type 0): 300 of type 3, 630 and 832 (dropped by version 5), 1098
// the bonus item (type 14); signs 57 and 59 for items of type 0.
class LegacyV5 : public LegacyVersionFixture<5> {
protected:
    // The order matters here. The base fixture comes first, then the scripts are registered, then
    // the factories run them in setup(), and only factories whose setup succeeded are handed to
    // the game manager. A failed assertion here keeps the test body from running.
    void SetUp() override {
        LegacyVersionFixture::SetUp();
        // Ids 630 and 832 are registered on purpose, sharing item 100's directory. When the reader
        // drops them, it is therefore by their id and not because the factory lacks them. An id
        // that is really missing, 101 in the cases below, makes the load fail instead.
        kit.scripts().add(Item::CItemFactory::kSetupScript, R"(
function setup(factory)
    addItemInfo(factory, 100, "Item/T/100/", 8)
    addItemInfo(factory, 300, "Item/T/300/", 3)
    addItemInfo(factory, 630, "Item/T/100/", 8)
    addItemInfo(factory, 832, "Item/T/100/", 8)
    addItemInfo(factory, 1098, "Item/T/1098/", 14)
end
)");
        // Both signs share one directory. Id 58 must stay out of this list, because a case below
        // needs a sign the factory does not know.
        kit.scripts().add(Item::Sign::CSignFactory::kSetupScript, R"(
function setup(factory)
    addSignInfo(factory, 57, "Sign/T/")
    addSignInfo(factory, 59, "Sign/T/")
end
)");
        // The type set here decides where a loaded item ends up: item 300 is expected in storage
        // list 3 whatever list the save kept it in.
        kit.scripts().add(u"Item/T/300/setup.lua", "function initialize(item) Item.setItemType(item, 3) end");
        kit.scripts().add(u"Item/T/1098/setup.lua",
                          "function initialize(item) Item.setItemType(item, 14) end");
        kit.scripts().add(u"Sign/T/setup.lua",
                          "function initialize(sign) Sign.setApplyFor(sign, 0, true) end");
        auto items = std::make_shared<Item::CItemFactory>();
        auto signs = std::make_shared<Item::Sign::CSignFactory>();
        ASSERT_TRUE(items->setup());
        ASSERT_TRUE(signs->setup());
        CGameManager::getInstance()->setItemFactory(items);
        CGameManager::getInstance()->setSignFactory(signs);
    }
    // The game manager is reached through a global instance, so the sign factory installed in
    // SetUp is taken out again before the base fixture is torn down.
    void TearDown() override {
        CGameManager::getInstance()->setSignFactory(nullptr);
        LegacyVersionFixture::TearDown();
    }

    // Gives the live list, not a copy, and dereferences it without a check, so the index must name
    // a list that exists.
    CGameDataManager::ItemList& storage(int32_t list) const { return *gameData->getStorageItemList(list); }
    size_t storageSize(int32_t list) const { return storage(list).size(); }
    // The unique ids of a list's items.
    static std::vector<uint32_t> uniqueIDs(const CGameDataManager::ItemList& items) {
        // The ids come in list order, so comparing the result with an expected vector checks the
        // count and the order as well as the ids.
        std::vector<uint32_t> ids;
        for (const auto& item : items) {
            ids.push_back(item->getUniqueID());
        }
        return ids;
    }
};

// An item status in the current layout with room for two signs.
LegacyImage twoSignSlots() {
    // The unchanged status leaves no free slot for a slot sign, as the second half of the item
    // record test shows. Records that are meant to keep their signs need this status.
    return LegacyImage(version1ItemStatus()).i32(312, 2);
}

TEST_F(LegacyV5, TheMinimalSaveLoadsFromTheSlotsFileAndGoesOnWithAFreshPlayer) {
    ASSERT_TRUE(loadSlot(5, minimalSaveOf(5).payload()));

    expectFixedUpTables();

    // The stored result keeps its cause; background and sign lists stay empty.
    const CResultRanking& ranking = *gameData->getRanking(u"");
    EXPECT_EQ(ranking.getHeader()[0], 0x48);
    const CResultInfo& first = ranking.getList(0)[0];
    EXPECT_EQ(first.score, 1234);
    EXPECT_EQ(first.playerName.str(), u"ゆうしゃ");
    EXPECT_EQ(first.weaponName.str(), u"木の棒");
    EXPECT_EQ(first.weaponSigns.str(), u"");
    EXPECT_EQ(first.causeText.str(), u"スライムに倒された");
    EXPECT_EQ(first.backgroundPath.str(), u"");
    EXPECT_EQ(first.dead, 1);
    EXPECT_EQ(first.retired, 0);
    EXPECT_EQ(first.elapsedSeconds, 12.5f);
    // The record's status takes the script values and no movable cells.
    EXPECT_EQ(first.status.getLevel(), 5);
    EXPECT_EQ(first.status.getLife(), 90.0f);
    // The status in a ranking entry is not the one in an actor record. Here script value 3 is
    // carried and the movable cells are not; in the actor record test below it is the other way
    // round.
    EXPECT_EQ(first.status.getIntValueAt(3), 33);
    EXPECT_EQ(first.status.getScale(), 1.5f);
    EXPECT_EQ(first.status.getTargetUniqueID(), 41);
    EXPECT_EQ(first.status.getMovableCellType(0), 0);
    EXPECT_EQ(ranking.getList(0)[5].valid, 0);

    EXPECT_EQ(gameData->getPlayerMoney(), 777u);
    ASSERT_NE(gameData->findUnidentifiedItemInfo(kPlainItemID), nullptr);
    EXPECT_EQ(gameData->getPlayerDirectory(), u"Actor/Player/PLYR/");
    EXPECT_EQ(gameData->getPlayerHUDPath(), u"Script/HUD/PLYR/PlayerGauge.lua");

    // The player is set up afresh from the default directory: status, equipment and conditions
    // of a new player; it holds the loaded player's item, which hears its events.
    auto fresh = std::make_shared<Actor::CPlayer>();
    ASSERT_TRUE(fresh->setup(CGameDataManager::kDefaultPlayerDirectory));
    Actor::CPlayer& hero = *player();
    EXPECT_EQ(hero.getDataDirectory(), u"Actor/Player/PLYR/");
    // Comparing the whole status at once catches any field that leaks from the loaded record into
    // the rebuilt player, without listing the fields.
    EXPECT_EQ(std::memcmp(&hero.getActorStatus(), &fresh->getActorStatus(), sizeof(Actor::CActorStatus)), 0);
    // An actor record read on its own has its first item equipped, as the actor record test shows.
    // The rebuilt player keeps the item but not the equipping.
    EXPECT_EQ(hero.getEquippedWeaponIndex(), -1);
    EXPECT_EQ(hero.getEquippedWeaponItem(), nullptr);
    EXPECT_EQ(uniqueIDs(hero.getItemList()), std::vector<uint32_t>{7001});
    // The fresh player holds no loaded item, so the one extra listener is item 7001. A count equal
    // to the fresh player's would mean the item was moved over without being connected.
    EXPECT_EQ(hero.getEventHolder().getListenerCount(), fresh->getEventHolder().getListenerCount() + 1);
    EXPECT_EQ(gameData->getImitatorName(), hero.getName() + u"モドキ");

    // Storage keeps the file's unique ids; the container holds its item.
    ASSERT_EQ(uniqueIDs(storage(0)), std::vector<uint32_t>{7002});
    // Index 0 is valid because the assertion before it ends the test on any other list. Item 7003
    // appears only inside the container, since list 0 itself holds 7002 alone.
    EXPECT_EQ(uniqueIDs(storage(0)[0]->getItemList()), std::vector<uint32_t>{7003});
    expectOnlyTheStoredContainer();

    // The dungeon block is the second one whole; the result block carries its cause.
    EXPECT_EQ(settings->getDungeonSetting().resume, 1);
    EXPECT_EQ(settings->getDungeonSetting().dungeonScriptPath.str(), u"Dungeon/T01/");
    EXPECT_EQ(settings->getMovieSetting().nextScene, 12);
    const CResultSetting& result = settings->getResultSetting();
    EXPECT_EQ(result.damageSourceName.str(), u"ゴーレム");
    EXPECT_EQ(result.lastFloorName.str(), u"地下4階");
    EXPECT_EQ(result.cause.str(), u"無事に帰還した");
    EXPECT_EQ(result.background.str(), u"");
    EXPECT_EQ(result.returned, 1);
    EXPECT_EQ(result.cleared, 1);
    EXPECT_EQ(result.dead, 0);
    EXPECT_EQ(result.clearBonus, 10'000);
    EXPECT_EQ(result.nextScene, 9);
}

TEST_F(LegacyV5, TheUniqueIDsComeFromTheStoredCounter) {
    ASSERT_TRUE(readPayload(minimalSaveOf(5).payload()));
    // Five constructions: the loaded player, its item, the stored container and its item, the
    // rebuilt player. The loaded objects then took the file's ids; the rebuilt player a new one.
    EXPECT_EQ(gameData->getUniqueCounter(), 5005u);
    // The actor record carries id 7000, so this range also proves that the rebuilt player did not
    // take it over. Only the range is checked, which leaves the order of the five constructions
    // open.
    EXPECT_GE(player()->getUniqueID(), 5000u);
    EXPECT_LT(player()->getUniqueID(), 5005u);
}

TEST_F(LegacyV5, ASlotReadsTheFileTheCurrentFormatNamesForIt) {
    const Bytes file = writeLegacyFile(5, minimalSaveOf(5).payload());
    // The same bytes are stored under two names: slot 2 reads c.bin004.bin and slot -1 reads
    // dbg_c.bin002.bin.
    for (const auto& [slot, name] : {std::pair{2, "c.bin004.bin"}, std::pair{-1, "dbg_c.bin002.bin"}}) {
        SCOPED_TRACE(name);
        mark();
        scratch.write(name, file);
        EXPECT_TRUE(CVersion5SaveDataController(gameData).loadSlot(slot));
        EXPECT_EQ(gameData->getPlayerMoney(), 777u);
        // Removed so that the next slot can only load from its own file name.
        std::filesystem::remove(scratch.path() / name);
    }
}

TEST_F(LegacyV5, ChangedRecordsReadBackAsTheFormatSays) {
    // The offsets count from the start of the item status. The first variant marks shop goods,
    // which the reader drops while the load goes on; the second makes the item not plain, which
    // fails the load when it stands directly in storage.
    const LegacyImage shopItem = LegacyImage(version1ItemStatus()).i32(300, 12);
    const LegacyImage useIfTaken = LegacyImage(version1ItemStatus()).u8(293, 1);
    // Reads list 14 and returns the first sign of each item there. The minimal version 5 payload
    // has counts for 14 lists, 0 to 13, so in these cases list 14 is filled by the bonus rule
    // alone. An item without a sign yields 0, which matches no expected id and avoids indexing an
    // empty list.
    const auto bonusSigns = [&] {
        std::vector<uint32_t> signs;
        for (const auto& item : storage(14)) {
            EXPECT_EQ(item->getItemID(), 1098u);
            EXPECT_EQ(item->getItemStatus().getMaxSignCount(), 1);
            EXPECT_EQ(item->getSignList().size(), 1u);
            signs.push_back(item->getSignList().empty() ? 0 : item->getSignList()[0]->getSignID());
        }
        return signs;
    };
    // A row holds its name, the change made to the minimal save, whether the load must succeed,
    // and a check run afterwards. The checks of failing rows show how far the load got: sections
    // read before the failure stay. A bad record in list 1 or 2 leaves the container in list 0,
    // while a bad player record leaves storage empty.
    expectRecordCases({
        {"a storage item goes to the list of its type",
         [](LegacySave& save) { save.storage[5] = {version5Item(7010, 300)}; }, true,
         [&] {
             // The item was stored in list 5, but its type is 3, so the list it came from ends up
             // empty.
             EXPECT_EQ(storageSize(5), 0u);
             EXPECT_EQ(uniqueIDs(storage(3)), std::vector<uint32_t>{7010});
         }},
        {"items 630 and shop goods are read and dropped",
         [&](LegacySave& save) {
             save.storage[1] = {version5Item(7010, 630), version5Item(7011, kPlainItemID, {}, shopItem),
                                version5Item(7012)};
         },
         true,
         [&] {
             // Item 7012 was stored in list 1 and has type 0, so it lands behind the container
             // 7002. The resume flag below lies after the storage section, so it reads as 1 only
             // if the dropped records were consumed to their last byte.
             EXPECT_EQ(uniqueIDs(storage(0)), (std::vector<uint32_t>{7002, 7012}));
             EXPECT_EQ(settings->getDungeonSetting().resume, 1);
         }},
        {"a container keeps its contents but item 832",
         [](LegacySave& save) {
             save.storage[0] = {version5Item(
                 7002, kPlainItemID, {version5Item(7003), version5Item(7004, 832), version5Item(7005)})};
         },
         true,
         [&] {
             // The dropped item stood between the two others, so this also shows that reading goes
             // on correctly after it.
             EXPECT_EQ(uniqueIDs(storage(0)[0]->getItemList()), (std::vector<uint32_t>{7003, 7005}));
         }},
        {"a held item of id 630 is dropped",
         [](LegacySave& save) {
             save.player = version5Actor(1, {version5Item(7010, 630), version5Item(7011)});
         },
         true, [&] { EXPECT_EQ(uniqueIDs(player()->getItemList()), std::vector<uint32_t>{7011}); }},
        {"the rebuilt player holds the loaded items in their stored order",
         [](LegacySave& save) {
             // The ids are not ascending and the last item has another type, so sorting by either
             // id or type would change the expected order.
             save.player =
                 version5Actor(1, {version5Item(7013), version5Item(7011), version5Item(7012, 300)});
         },
         true,
         [&] {
             EXPECT_EQ(uniqueIDs(player()->getItemList()), (std::vector<uint32_t>{7013, 7011, 7012}));
         }},
        {"one bonus clear gives the item with sign 57",
         [](LegacySave& save) { save.globals.i32(1024 + 514 * 4, 1); }, true,
         [&] { EXPECT_EQ(bonusSigns(), std::vector<uint32_t>{57}); }},
        {"two bonus clears give both items", [](LegacySave& save) { save.globals.i32(1024 + 514 * 4, 2); },
         true,
         [&] {
             // The count is the number at index 514, behind 1024 leading bytes, so at byte 3080 of
             // the globals. A value of 1 gives sign 57, 2 gives 57 and 59, and the next row's -3
             // gives nothing, so a negative count is not taken as a clear.
             EXPECT_EQ(bonusSigns(), (std::vector<uint32_t>{57, 59}));
         }},
        {"no bonus clear gives none", [](LegacySave& save) { save.globals.i32(1024 + 514 * 4, -3); }, true,
         [&] { EXPECT_TRUE(bonusSigns().empty()); }},
        {"a storage item that is not plain fails",
         [&](LegacySave& save) { save.storage[2] = {version5Item(7010, kPlainItemID, {}, useIfTaken)}; },
         false, [&] { EXPECT_EQ(storageSize(0), 1u); }},
        // Only the container is asked to be plain: a valid save holding such content must not be
        // refused (and then overwritten by a new game's first save).
        {"a plain container keeps content that is not plain",
         [&](LegacySave& save) {
             save.storage[0] = {
                 version5Item(7002, kPlainItemID, {version5Item(7003, kPlainItemID, {}, useIfTaken)})};
         },
         true,
         [&] {
             ASSERT_EQ(storageSize(0), 1u);
             EXPECT_EQ(uniqueIDs(storage(0)[0]->getItemList()), std::vector<uint32_t>{7003});
         }},
        {"a container that is not plain fails once it holds an item",
         [&](LegacySave& save) {
             // List 0 stays empty afterwards: the container that fails is not added, unlike the
             // failures in later lists, which leave the container of list 0 in place.
             save.storage[0] = {version5Item(7002, kPlainItemID, {version5Item(7003)}, useIfTaken)};
         },
         false, [&] { EXPECT_EQ(storageSize(0), 0u); }},
        {"a sign the sign factory lacks fails the record",
         [](LegacySave& save) {
             // The status has room for two signs, so the failure comes from the unknown id 58 and
             // not from a missing slot, which would only leave a slot sign out.
             save.storage[2] = {version5Item(7010, kPlainItemID, {}, twoSignSlots(), signRecord(58))};
         },
         false, [&] { EXPECT_EQ(storageSize(0), 1u); }},
        {"an item id the factory lacks fails",
         [](LegacySave& save) { save.storage[1] = {version5Item(7010, 101)}; }, false,
         [&] { EXPECT_EQ(storageSize(0), 1u); }},
        // The player is rebuilt as a player anyway: a record of kind 2 or 3 lends its items too.
        {"a player record of kind 2 lends its items",
         [](LegacySave& save) { save.player = version5Actor(2, {version5Item(7010)}); }, true,
         [&] { EXPECT_EQ(uniqueIDs(player()->getItemList()), std::vector<uint32_t>{7010}); }},
        {"a player record of kind 3 lends its items",
         [](LegacySave& save) { save.player = version5Actor(3, {version5Item(7010)}); }, true,
         [&] {
             // Storage is read after the player, so the container in list 0 shows that a record of
             // kind 3 was consumed whole and the load went on.
             EXPECT_EQ(player()->getDataDirectory(), kDemoPlayer);
             EXPECT_EQ(uniqueIDs(player()->getItemList()), std::vector<uint32_t>{7010});
             EXPECT_EQ(storageSize(0), 1u);
         }},
        {"an unknown kind fails", [](LegacySave& save) { save.player = version5Actor(4); }, false,
         [&] { EXPECT_EQ(storageSize(0), 0u); }},
    });
}

TEST_F(LegacyV5, AFailingSetupOfTheRebuiltPlayerDoesNotDecideTheLoad) {
    // The default player's script fails (reported, not fatal here): its setup fails.
    int reported = 0;
    // The handler has to stay in scope during the load, because the script error is raised there.
    const CScopedScriptErrorHandler quiet([&reported](const ScriptError&) { ++reported; });
    kit.scripts().add(u"Actor/Player/PLYR/setup.lua", "error('no player')");
    ASSERT_TRUE(loadSlot(5, minimalSaveOf(5).payload()));
    // The item is handed over even though the player's setup failed, so a broken script does not
    // cost the player the saved belongings.
    EXPECT_EQ(uniqueIDs(player()->getItemList()), std::vector<uint32_t>{7001});
    EXPECT_EQ(storageSize(0), 1u);
    // Without a reported error the broken script would never have run, and the checks above would
    // prove nothing about a failing setup.
    EXPECT_GT(reported, 0);
}

TEST_F(LegacyV5, AnActorRecordCarriesItsOwnFieldsOnly) {
    // What the actor's setup gives the fields the record does not carry.
    auto reference = std::make_shared<Actor::CPlayer>();
    ASSERT_TRUE(reference->setup(kTestActor));
    TvSerializer s;
    s.getBuffer() = version5Actor(1, {version5Item(7001), version5Item(7002)});
    // False selects reading; the buffer is filled before it.
    s.setMode(false);
    std::shared_ptr<Actor::CActor> actor;
    ASSERT_TRUE(Version5::deserializeActor(s, actor));
    // The record must be used up exactly. A reader that stops early or runs on would shift
    // everything that follows the record in a real save.
    EXPECT_EQ(s.remaining(), 0u);
    EXPECT_EQ(actor->getUniqueID(), 7000u);
    // The weapon is the very object in the item list, not a second copy of it.
    EXPECT_EQ(actor->getEquippedWeaponItem(), actor->getItemList()[0].get());
    const Actor::CActorStatus& status = actor->getActorStatus();
    EXPECT_EQ(status.getLevel(), 5);
    EXPECT_EQ(status.getBaseAttack(), 10.0f);
    EXPECT_EQ(status.getScale(), 1.5f);
    EXPECT_EQ(status.getTargetUniqueID(), 41);
    // The record carries nine cells holding 1 to 9, so cell 0 reads 1 and cell 8 reads 9. Cells 9
    // to 15 must keep what the actor's own setup gave them.
    for (uint32_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(status.getMovableCellType(i),
                  i < 9 ? i + 1 : reference->getActorStatus().getMovableCellType(i));
    }
    // Script value 3 is not carried; 14 is the script's own marker.
    EXPECT_EQ(status.getIntValueAt(3), reference->getActorStatus().getIntValueAt(3));
    EXPECT_EQ(status.getIntValueAt(14), kScriptMarker);
}

TEST_F(LegacyV5, AnItemRecordKeepsItsFactoryLookAndTakesItsSigns) {
    // An untouched item of the same id, as a reference for what the factory gives. Name and
    // animation speed must match it, while price and signs come from the record.
    const auto made = CLegacyGameSerializer::createItem(kPlainItemID);
    TvSerializer s;
    s.getBuffer() = version5Item(7001, kPlainItemID, {}, twoSignSlots(), signRecord(57), {signRecord(59)});
    s.setMode(false);
    std::shared_ptr<Item::CItem> item;
    ASSERT_TRUE(Version5::deserializeItem(s, item));
    EXPECT_EQ(s.remaining(), 0u);
    EXPECT_EQ(item->getUniqueID(), 7001u);
    // The file's cell part ("old", speed 2) is not kept.
    EXPECT_EQ(item->getName(), made->getName());
    EXPECT_EQ(item->getAnimationSpeed(), made->getAnimationSpeed());
    EXPECT_EQ(item->getItemStatus().getPrice(), 40);
    ASSERT_NE(item->getMainSign(), nullptr);
    EXPECT_EQ(item->getMainSign()->getSignID(), 57u);
    EXPECT_EQ(item->getMainSign()->getStatus().getLevel(), 3);
    // The main sign is kept apart from the slot signs, so 57 is not counted here.
    ASSERT_EQ(item->getSignList().size(), 1u);
    EXPECT_EQ(item->getSignList()[0]->getSignID(), 59u);

    // A slot sign that finds no free slot is left out.
    TvSerializer full;
    // The read goes into the same pointer, which still holds the item with sign 59. An empty list
    // afterwards shows that nothing of the earlier item remains, and that leaving out a sign does
    // not fail the record.
    full.getBuffer() = version5Item(7001, kPlainItemID, {}, version1ItemStatus(), {}, {signRecord(59)});
    full.setMode(false);
    ASSERT_TRUE(Version5::deserializeItem(full, item));
    EXPECT_TRUE(item->getSignList().empty());
}

TEST_F(LegacyV5, EveryCutOfTheMinimalSaveFails) {
    // Offsets count from the start of the payload. With 148'114 the player record starts at
    // 148'188 and its held item at 148'234. The storage offsets below are built on these, so a
    // change in one size moves all that follow.
    const size_t playerAt = 148'114 + 36 + 38;
    const size_t heldAt = playerAt + 4 + 34 + 8;
    const size_t itemSize = version5Item(1).size();
    const size_t afterHeld = heldAt + itemSize;
    const size_t storageAt = playerAt + version5Actor().size();
    // List 0 is a count of 4 bytes, the container, and the item inside it, which follows as a
    // record of the same size. The 13 counts after it belong to the empty lists.
    const size_t storedItemEnd = storageAt + 4 + 2 * itemSize;
    const size_t blocksAt = storedItemEnd + 13 * 4;
    const size_t advEnd = blocksAt + 264 + 260;
    // Checks the added-up offsets against the real payload before any of them is used. The six
    // sizes are the closing blocks, whose running sums give the block offsets further down.
    ASSERT_EQ(minimalPayloadOf(5).size(), blocksAt + 264 + 260 + 260 + 516 + 1428 + 264);
    // The ranking starts at 9'358 and holds 15 entries of 9'232 bytes, which ends it at 147'838;
    // the money takes the next 4 bytes, up to 147'842.
    std::vector<size_t> boundaries = {4,           1028,    5124,    9220,    9224,    9226,    9358,
                                      9358 + 9232, 147'838, 147'842, 147'846, 147'850, 148'114, playerAt};
    for (size_t field : {4, 38, 42, 46}) {
        boundaries.push_back(playerAt + field);
    }
    // The three item records share one layout, so the same field offsets serve for the held item,
    // the container and the item in it.
    for (size_t itemAt : {heldAt, storageAt + 4, storageAt + 4 + itemSize}) {
        for (size_t field : {4, 8, 9, 17, 21, 345, 441, 445, 446}) {
            boundaries.push_back(itemAt + field);
        }
    }
    for (size_t field : {0, 12, 144, 145, 160, 169, 413, 682, 852}) {
        boundaries.push_back(afterHeld + field);
    }
    for (size_t block : {0, 264, 524, 784, 1300, 2728}) {
        boundaries.push_back(blocksAt + block);
    }
    boundaries.push_back(storedItemEnd);
    // These offsets say which parts of the game a failed load has already changed, depending on
    // where the cut falls. The ranking is taken 4 bytes before the tables are replaced, so a cut
    // between the two must show the one without the other.
    expectEveryCutFails(boundaries, {.tablesKept = 147'842,
                                     .rankingTaken = 147'838,
                                     .playerTaken = storageAt,
                                     .storageTaken = storedItemEnd,
                                     .advTaken = advEnd});
}

TEST_F(LegacyV5, ALoadedSaveIsWrittenBackAsVersion6AndReadsBackTheSame) {
    LegacySave save = minimalSaveOf(5);
    // Two bonus clears add items that the old payload does not contain, so the version 6 save has
    // to carry them itself.
    save.globals.i32(1024 + 514 * 4, 2);
    expectWrittenBackAsVersion6(save.payload());
    // Still two after the round trip: giving the bonus a second time would leave four.
    EXPECT_EQ(storageSize(14), 2u);
}

} // namespace
