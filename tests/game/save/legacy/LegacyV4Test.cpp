// Version-4 saves, written by hand at the format's offsets, read into the current game: the
// minimal save through a slot and one table of changed records (what the versions share is in
// LegacyVersionsTest.cpp).
#include "game/actor/Actor.h"
#include "game/actor/Player.h"
#include "game/data/game/ResultInfo.h"
#include "game/data/save/SaveContainer.h"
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

using LegacyV4 = LegacyVersionFixture<4>;

// Covers what sets version 4 apart: the game comes from one fixed file, the rankings are stored
// under text keys, and base and current attack are stored separately. The first test writes a slot
// file and "c000.bin", installs the legacy loader in the game manager, loads slot 3 through the
// save data controller and checks each area of the game. The second changes single records and,
// for rankings that must not be touched, compares them with a copy made after a reset.
TEST_F(LegacyV4, TheMinimalSaveLoadsFromTheFixedFileWhateverTheSlot) {
    // The test actor's setup gives a scale of its own, which the load replaces by the default.
    kit.scripts().add(u"Actor/Test/HERO/setup.lua", "local actor\nfunction setActor(a) actor = a end\n"
                                                    "function setup() Actor.Status.setScale(actor, 2.0) end\n"
                                                    "function setupAnimation() end\n");
    // Slot 3's own file only names the version; "c000.bin" holds the game.
    CGameManager::getInstance()->setLegacySaveLoader(std::make_shared<CLegacySaveLoader>());
    // Cut to its first 16 bytes, the slot file has no game to offer, so the load can succeed only
    // by going on to "c000.bin".
    std::vector<uint8_t> slotFile = writeLegacyFile(4, {});
    slotFile.resize(16);
    scratch.write("c.bin006.bin", slotFile);
    scratch.write("c000.bin", writeLegacyFile(4, minimalSaveOf(4).payload()));
    // The slot and the script path are set before the load and checked after it: both must
    // survive, because the file's dungeon block supplies only the resume byte.
    settings->getDungeonSetting().slot = 3;
    settings->getDungeonSetting().dungeonScriptPath.assign(u"Dungeon/T09/");
    CGameSaveDataContext context;
    ASSERT_TRUE(CSaveDataController(context).loadGameData(3));

    expectFixedUpTables();
    EXPECT_EQ(gameData->getGlobalInt(2), -5);

    // The stored ranking under the empty key: its header, the filled result at place 0 of list
    // 0, converted zero results at the other old places, empty places 5 to 7.
    const CResultRanking& ranking = *gameData->getRanking(u"");
    EXPECT_EQ(ranking.getHeader()[0], 0x48);
    expectFilledEntry();
    const CResultInfo& first = entry(0);
    // 10 and 12 differ because this version stores both attack values; version 2 had one value for
    // the two.
    EXPECT_EQ(first.status.getBaseAttack(), 10.0f);
    EXPECT_EQ(first.status.getAttack(), 12.0f);
    EXPECT_EQ(first.status.getIntValueAt(3), 33);
    EXPECT_EQ(first.elapsedSeconds, 12.5f);
    EXPECT_EQ(first.frameCount, 750);
    EXPECT_EQ(first.cleared, 1) << "its third clear flag";
    EXPECT_EQ(first.drawScreenShot, 1);
    // A stored empty place is converted like a zero entry of the older versions; places 5 to 7
    // the file does not hold stay empty.
    for (uint32_t list = 0; list < 3; ++list) {
        // Place 0 of list 0 is the filled entry and was checked above, so that list starts at 1.
        // This leaves 4 + 5 + 5 = 14 converted zero entries.
        for (uint32_t place = list == 0 ? 1 : 0; place < 5; ++place) {
            expectZeroEntry(place, list);
        }
        // The current lists have eight places and the stored ones five, so three places in each
        // list receive nothing from the file.
        for (uint32_t place = 5; place < 8; ++place) {
            EXPECT_EQ(entry(place, list).valid, 0);
            EXPECT_EQ(entry(place, list).dead, 0);
            EXPECT_EQ(entry(place, list).drawScreenShot, 0);
        }
    }

    EXPECT_EQ(gameData->getPlayerMoney(), 777u);
    ASSERT_NE(gameData->findUnidentifiedItemInfo(kPlainItemID), nullptr);

    // The player with its status, its one held item as the weapon and its script's marker.
    ASSERT_TRUE(playerIsTheLoadedOne());
    Actor::CPlayer& hero = *player();
    EXPECT_EQ(hero.getMotionBlock().name.str(), u"walk");
    EXPECT_EQ(hero.getName(), u"hero");
    EXPECT_EQ(hero.getTurnState(), 2);
    const Actor::CActorStatus& status = hero.getActorStatus();
    EXPECT_EQ(status.getLevel(), 5);
    EXPECT_EQ(status.getForce(), 7);
    EXPECT_EQ(status.getBaseAttack(), 10.0f);
    EXPECT_EQ(status.getAttack(), 12.0f);
    EXPECT_EQ(status.getScale(), 1.2f) << "its setup gave 2.0";
    // The value at offset 72 never reaches the target id.
    EXPECT_NE(status.getTargetUniqueID(), 77);
    EXPECT_EQ(status.getIntValueAt(14), kScriptMarker);
    ASSERT_EQ(hero.getItemList().size(), 1u);
    // The equipped weapon is the object in the held list itself, hence the comparison of
    // addresses.
    EXPECT_EQ(hero.getEquippedWeaponItem(), hero.getItemList()[0].get());
    const Item::CItem& held = *hero.getItemList()[0];
    EXPECT_EQ(held.getItemStatus().getPrice(), 30);
    EXPECT_EQ(held.getItemStatus().getSlotAbility(1), 9u);
    EXPECT_EQ(held.getOriginParam().getWeight(0), 2.0f);
    EXPECT_EQ(held.getName(), kItemName) << "the name is the file's";

    expectOnlyTheStoredContainer();

    // Only the resume byte of the dungeon block comes from the file (the second copy's flag).
    EXPECT_EQ(settings->getDungeonSetting().resume, 1);
    EXPECT_EQ(settings->getDungeonSetting().slot, 3);
    EXPECT_EQ(settings->getDungeonSetting().dungeonScriptPath.str(), u"Dungeon/T09/");
    EXPECT_EQ(settings->getADVSetting().scriptFilePath.str(), u"ADV/opening.lua");
    const CResultSetting& result = settings->getResultSetting();
    EXPECT_EQ(result.damageSourceName.str(), u"ゴーレム");
    EXPECT_EQ(result.lastFloorNumber, 4);
    EXPECT_EQ(result.cleared, 1);
    EXPECT_EQ(result.clearBonus, 10'000);
    EXPECT_EQ(result.nextScene, 9);
}

TEST_F(LegacyV4, ChangedRecordsReadBackAsTheFormatSays) {
    // Byte 293 of the item status is the use-if-taken flag in this version; setting it makes the
    // item not plain.
    const LegacyImage useIfTaken = LegacyImage(version4ItemStatus()).u8(293, 1);
    // What a reset leaves under the empty key.
    gameData->reset();
    // A real copy, because getRanking gives access to the live object, which the loads below
    // change.
    const auto resetRanking = std::make_unique<CResultRanking>(*gameData->getRanking(u""));
    // Looks the ranking up at the time of the call, so it has to run after the load it judges. The
    // header and all lists must match, the lists byte for byte.
    const auto isResetRanking = [&] {
        const CResultRanking& now = *gameData->getRanking(u"");
        bool same = now.getHeader() == resetRanking->getHeader();
        for (uint32_t list = 0; list < CResultRanking::kListCount; ++list) {
            same = same && std::memcmp(now.getList(list).data(), resetRanking->getList(list).data(),
                                       sizeof(CResultRanking::List)) == 0;
        }
        return same;
    };
    expectRecordCases({
        {"the leading bytes of the image carry nothing",
         [](LegacySave& save) {
             // The leading bytes are filled with ones here, and the entry still arrives with its
             // score of 1234.
             save.rankings[0] = rankingMap({{u"", rankingImage(4, {version4RankingEntry()}, 0xFFFFFFFF)}});
         },
         true, [&] { EXPECT_EQ(entry(0).score, 1234); }},
        {"no outcome is dead",
         [](LegacySave& save) { save.rankings[0] = withEntry(4, [](LegacyImage& e) { e.u8(0, 1); }); }, true,
         [&] {
             // Nothing in this entry marks a clear, so the conversion records it as dead, just as
             // the result block does without an outcome.
             EXPECT_EQ(entry(0).cleared, 0);
             EXPECT_EQ(entry(0).dead, 1);
         }},
        {"a later entry under the same key replaces the earlier",
         [](LegacySave& save) {
             // The second image has the score 99 at offset 4, the first has 1234. Both use the
             // empty key and are read in file order, so 99 is what remains.
             LegacyImage later(2560);
             later.u8(0, 1).i32(4, 99);
             save.rankings[0] = rankingMap(
                 {{u"", rankingImage(4, {version4RankingEntry()})}, {u"", rankingImage(4, {later})}});
         },
         true, [&] { EXPECT_EQ(entry(0).score, 99); }},
        {"without an empty key the rankings stay as reset",
         [](LegacySave& save) {
             // Only the ranking under the empty key is taken over. One under another key is read
             // past without an error, and the load succeeds.
             save.rankings[0] = rankingMap({{u"Dungeon/T01/", rankingImage(4, {version4RankingEntry()})}});
         },
         true, [&] { EXPECT_TRUE(isResetRanking()); }},
        {"a ranking count the bytes cannot hold fails before any entry",
         [](LegacySave& save) { save.rankings[0].u32(0, 3); }, false, [&] { EXPECT_TRUE(isResetRanking()); }},
        {"lists 11 and 13 are read and dropped",
         [](LegacySave& save) {
             // Lists 10 to 13 are all filled, the dropped ones with two items and with a
             // container, so that skipping them means reading records of different lengths.
             save.storage[10] = {version4Item()};
             save.storage[11] = {version4Item(), version4Item()};
             save.storage[12] = {version4Item()};
             save.storage[13] = {version4Item(kPlainItemID, {version4Item()})};
         },
         true,
         [&] {
             // List 12 arriving whole shows that list 11 was read to its end before it was
             // dropped. The resume byte shows the same for list 13, since the hand-over blocks
             // follow the lists.
             EXPECT_EQ(storageSize(10), 1u);
             EXPECT_EQ(storageSize(11), 0u);
             EXPECT_EQ(storageSize(12), 1u);
             EXPECT_EQ(storageSize(13), 0u);
             EXPECT_EQ(settings->getDungeonSetting().resume, 1);
         }},
        {"a storage item that is not plain is kept",
         [&](LegacySave& save) { save.storage[2] = {version4Item(kPlainItemID, {}, useIfTaken)}; }, true,
         [&] { EXPECT_EQ(storageSize(2), 1u); }},
        {"a held item that is not plain fails",
         [&](LegacySave& save) {
             // The same item is accepted in storage in the case above; the player's held items are
             // checked more strictly.
             save.player = version4Actor(1, {version4Item(kPlainItemID, {}, useIfTaken)});
         },
         false, [&] { EXPECT_FALSE(playerIsTheLoadedOne()); }},
        {"a container that is not plain fails once it holds an item",
         [&](LegacySave& save) {
             // Being not plain is no obstacle for a stored item by itself. The load fails here
             // because the item has another one inside, and list 0 stays empty.
             save.storage[0] = {version4Item(kPlainItemID, {version4Item()}, useIfTaken)};
         },
         false, [&] { EXPECT_EQ(storageSize(0), 0u); }},
        {"all three clears give the last bonus",
         [](LegacySave& save) { save.handOver[4].u8(1543, 1).u8(1544, 1); }, true,
         [&] {
             // The minimal save already has the first clear, worth 10,000. The later clears
             // replace that bonus and do not add to it, so the result is exactly 1,000,000.
             EXPECT_EQ(settings->getResultSetting().cleared, 1);
             EXPECT_EQ(settings->getResultSetting().clearBonus, 1'000'000);
         }},
        {"a meltdown after all three clears leaves dead and no bonus",
         [](LegacySave& save) { save.handOver[4].u8(1543, 1).u8(1544, 1).u8(1545, 1); }, true,
         [&] {
             // The meltdown at 1545 is applied after the clears: it takes back the cleared flag
             // and sets the bonus of 1,000,000 to 0.
             const CResultSetting& result = settings->getResultSetting();
             EXPECT_EQ(result.cleared, 0);
             EXPECT_EQ(result.dead, 1);
             EXPECT_EQ(result.clearBonus, 0);
         }},
        {"a 200-unit floor name is cut to 127",
         [](LegacySave& save) { save.handOver[4].utf16(1028, std::u16string(200, u'階')); }, true,
         [&] { EXPECT_EQ(settings->getResultSetting().lastFloorName.str(), std::u16string(127, u'階')); }},
        {"an unknown kind fails", [](LegacySave& save) { save.player = version4Actor(4); }, false,
         [&] { EXPECT_FALSE(playerIsTheLoadedOne()); }},
    });
}

} // namespace
