// Version-1 saves, written by hand at the format's offsets and scrambled whole, read into the
// current game: the minimal save through the slot and one table of changed records (what the
// versions share is in LegacyVersionsTest.cpp).
#include "game/actor/Player.h"
#include "game/item/Item.h"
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

using LegacyV1 = LegacyVersionFixture<1>;

// Loads version-1 payloads and compares the game data, the player and the settings, which the
// fixture holds, with the values put into the save. The first test seeds some settings, loads the
// unchanged minimal save and walks through everything it should fill. The second hands a table to
// expectRecordCases, where an entry edits a few records, says whether the load succeeds and checks
// what is left afterwards. Checks after a failed load matter too: they fix the order in which the
// parts are read.
TEST_F(LegacyV1, TheMinimalSaveLoadsThroughTheSlot) {
    // Fields of the result block the format does not hold keep their values.
    settings->getResultSetting().clearBonus = 5;
    settings->getResultSetting().nextScene = 6;
    // What construction and setup give the turn part, which version 1 does not store.
    const auto fresh = CLegacyGameSerializer::createActor(1, kTestActor);
    ASSERT_TRUE(loadSlot(1, minimalSaveOf(1).payload()));

    // The tables as stored: version 1 fixes nothing up.
    EXPECT_EQ(gameData->getGlobalFlag(3), 1);
    EXPECT_EQ(gameData->getGlobalFlag(15), 1);
    EXPECT_EQ(gameData->getGlobalInt(16), 99);
    EXPECT_EQ(gameData->getGlobalInt(17), 3);
    EXPECT_EQ(gameData->getGlobalFloat(1), 2.5f);
    EXPECT_EQ(gameData->getPlayerMoney(), 777u);

    // An assertion, not an expectation: the lines below dereference player() and read its fields,
    // which means nothing if the load put no player there.
    ASSERT_TRUE(playerIsTheLoadedOne());
    Actor::CPlayer& hero = *player();
    EXPECT_EQ(hero.getName(), u"hero");
    EXPECT_EQ(hero.getActorStatus().getLevel(), 6);
    EXPECT_EQ(hero.getActorStatus().getMaxLife(), 150.0f);
    EXPECT_EQ(hero.getActorStatus().getLife(), 100.0f);
    EXPECT_EQ(hero.getActorStatus().getBaseAttack(), 5.0f);
    EXPECT_EQ(hero.getActorStatus().getIntValueAt(14), kScriptMarker);
    EXPECT_EQ(hero.getTurnState(), fresh->getTurnState());
    EXPECT_EQ(hero.getTurnCount(), fresh->getTurnCount());
    ASSERT_EQ(hero.getItemList().size(), 1u);
    // Compares addresses: the equipped weapon has to be the very object in the held list, not an
    // equal copy of it.
    EXPECT_EQ(hero.getEquippedWeaponItem(), hero.getItemList()[0].get());
    EXPECT_EQ(hero.getItemList()[0]->getItemStatus().getPrice(), 40);
    EXPECT_EQ(hero.getItemList()[0]->getName(), kItemName) << "the name is the file's";
    EXPECT_EQ(hero.getItemList()[0]->getOriginParam().getWeight(1), 3.0f);

    expectOnlyTheStoredContainer();

    EXPECT_EQ(settings->getDungeonSetting().resume, 1);
    EXPECT_EQ(settings->getDungeonSetting().dungeonScriptPath.str(), u"Dungeon/T01/");
    EXPECT_EQ(settings->getADVSetting().scriptFilePath.str(), u"ADV/opening.lua");
    EXPECT_EQ(settings->getWorldMapSetting().bootMode, 2);
    const CResultSetting& result = settings->getResultSetting();
    EXPECT_EQ(result.damageName.str(), u"踏みつけ");
    EXPECT_EQ(result.lastFloorNumber, 4);
    EXPECT_EQ(result.lastFloorName.str(), u"地下4階");
    EXPECT_EQ(result.cleared, 1);
    EXPECT_EQ(result.dead, 0);
    EXPECT_EQ(result.retired, 0);
    EXPECT_EQ(result.clearBonus, 5);
    EXPECT_EQ(result.nextScene, 6);
}

TEST_F(LegacyV1, ChangedRecordsReadBackAsTheFormatSays) {
    // Byte 293 of the version-1 item status is the use-if-taken flag; an item that has it set no
    // longer counts as plain.
    const LegacyImage useIfTaken = LegacyImage(version1ItemStatus()).u8(293, 1);
    // An entry gives the case's name, the change to the save, whether the load succeeds, and the
    // checks to run after it. The money case differs from versions 2 and 3: 1,500,000 stays as
    // stored here, where they cut to 999,999.
    expectRecordCases({
        {"money above the current limit is kept as stored", [](LegacySave& save) { save.money = 1'500'000; },
         true, [&] { EXPECT_EQ(gameData->getPlayerMoney(), 1'500'000u); }},
        {"no equipment", [](LegacySave& save) { save.equipment[0] = -1; }, true,
         [&] { EXPECT_EQ(player()->getEquippedWeaponItem(), nullptr); }},
        {"a use-if-taken item is kept in storage and held",
         [&](LegacySave& save) {
             // The same item goes into the last storage list, 18, and into the player's hands,
             // since version 1 accepts it in both places. Version 2 refuses it directly in a
             // storage list, and version 4 refuses it when held.
             save.storage[18] = {version1Item(kPlainItemID, {}, useIfTaken)};
             save.player = version1Actor(1, {version1Item(kPlainItemID, {}, useIfTaken)});
         },
         true,
         [&] {
             ASSERT_EQ(storageSize(18), 1u);
             EXPECT_FALSE((*gameData->getStorageItemList(18))[0]->isPlainItem());
             EXPECT_EQ(player()->getItemList().size(), 1u);
         }},
        {"no outcome byte: dead", [](LegacySave& save) { save.handOver[4].u8(1542, 0); }, true,
         [&] {
             // The minimal save has its clear flag at byte 1542. With that taken away and no other
             // outcome set, the result falls back to dead.
             EXPECT_EQ(settings->getResultSetting().dead, 1);
             EXPECT_EQ(settings->getResultSetting().cleared, 0);
         }},
        {"retired", [](LegacySave& save) { save.handOver[4].u8(1540, 1).u8(1542, 0); }, true,
         [&] {
             // Byte 1540 is an outcome of its own, so the fallback to dead does not apply although
             // the clear flag is gone.
             EXPECT_EQ(settings->getResultSetting().retired, 1);
             EXPECT_EQ(settings->getResultSetting().dead, 0);
         }},
        {"a meltdown", [](LegacySave& save) { save.handOver[4].u8(1543, 1); }, true,
         [&] {
             // The clear flag at 1542 is still set here. The meltdown flag at 1543 overrides it,
             // turns the result into dead and supplies the cause text.
             const CResultSetting& result = settings->getResultSetting();
             EXPECT_EQ(result.cleared, 0);
             EXPECT_EQ(result.dead, 1);
             EXPECT_EQ(result.cause.str(), u"核の炎に包まれた。");
         }},
        {"a 200-unit text keeps 127 units",
         [](LegacySave& save) { save.handOver[4].utf16(0, std::u16string(200, u'長')); }, true,
         [&] { EXPECT_EQ(settings->getResultSetting().damageSourceName.str(), std::u16string(127, u'長')); }},
        {"the second dungeon copy wins",
         [](LegacySave& save) {
             // Blocks 0 and 5 are two copies of the dungeon block. They disagree on purpose, 1 in
             // the first and 0 in the second, so the value after the load tells which one was
             // applied last.
             save.handOver[0] = dungeonBlock(1);
             save.handOver[5] = dungeonBlock(0);
         },
         true, [&] { EXPECT_EQ(settings->getDungeonSetting().resume, 0); }},
        {"an item id the factory lacks fails after the lists before it",
         [](LegacySave& save) { save.storage[7] = {version1Item(101)}; }, false,
         [&] {
             // A failed load is not rolled back: the player and list 0 were read before list 7 met
             // the unknown id 101, and they stay in place.
             EXPECT_TRUE(playerIsTheLoadedOne());
             EXPECT_EQ(storageSize(0), 1u);
         }},
        {"a player record of another kind fails", [](LegacySave& save) { save.player = version1Actor(3); },
         false, [&] { EXPECT_FALSE(playerIsTheLoadedOne()); }},
    });
}

} // namespace
