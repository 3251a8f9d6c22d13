// Version-3 saves, written by hand at the format's offsets, read into the current game: the
// minimal save through the slot and one table of changed records (what the versions share is in
// LegacyVersionsTest.cpp).
#include "game/actor/Player.h"
#include "game/data/game/ResultInfo.h"
#include "game/data/save/SaveContainer.h"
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

using LegacyV3 = LegacyVersionFixture<3>;

TEST_F(LegacyV3, TheMinimalSaveLoadsThroughTheSlot) {
    // What a reset leaves in the entries the save does not hold.
    const CResultInfo resetEntry5 = entry(5);
    ASSERT_TRUE(loadSlot(3, minimalSaveOf(3).payload()));

    // The tables as read, with the suspend marker, its token and the scene of the save fixed up.
    expectFixedUpTables();
    EXPECT_EQ(gameData->getGlobalInt(2), -5);
    EXPECT_EQ(gameData->getGlobalFloat(1), 2.5f);

    // The filled ranking entry and four zero entries.
    expectFilledEntry();
    const CResultInfo& first = entry(0);
    EXPECT_EQ(first.status.getBaseAttack(), 12.0f);
    EXPECT_EQ(first.elapsedSeconds, 12.5f);
    EXPECT_EQ(first.frameCount, 750);
    EXPECT_EQ(first.drawScreenShot, 1);
    for (uint32_t i = 1; i < 5; ++i) {
        expectZeroEntry(i);
    }
    EXPECT_EQ(std::memcmp(&entry(5), &resetEntry5, sizeof(CResultInfo)), 0);

    EXPECT_EQ(gameData->getPlayerMoney(), 777u);
    const Item::CUnidentifiedItemInfo* unidentified = gameData->findUnidentifiedItemInfo(kPlainItemID);
    ASSERT_NE(unidentified, nullptr);
    EXPECT_EQ(unidentified->getUnidentifiedName().str(), u"なぞの草");

    // The player: its record's parts, its status (current attack only), its one held item
    // equipped as the weapon, and the marker its script read last.
    ASSERT_TRUE(playerIsTheLoadedOne());
    Actor::CPlayer& hero = *player();
    EXPECT_EQ(hero.getMotionBlock().name.str(), u"walk");
    EXPECT_EQ(hero.getMotionBlock().skipIfPlaying, 1);
    EXPECT_EQ(hero.getName(), u"hero");
    EXPECT_EQ(hero.getTurnState(), 2);
    EXPECT_EQ(hero.getActorStatus().getLevel(), 5);
    EXPECT_EQ(hero.getActorStatus().getLife(), 90.0f);
    EXPECT_EQ(hero.getActorStatus().getForce(), 7);
    EXPECT_EQ(hero.getActorStatus().getAttack(), 12.0f);
    EXPECT_EQ(hero.getActorStatus().getIntValueAt(14), kScriptMarker);
    ASSERT_EQ(hero.getItemList().size(), 1u);
    EXPECT_EQ(hero.getEquippedWeaponItem(), hero.getItemList()[0].get());
    EXPECT_EQ(hero.getEquippedShieldItem(), nullptr);
    const Item::CItemStatus& held = hero.getItemList()[0]->getItemStatus();
    EXPECT_EQ(held.getPrice(), 30);
    EXPECT_EQ(held.getAttack(), 6);
    EXPECT_EQ(hero.getItemList()[0]->getOriginParam().getWeight(0), 2.0f);
    EXPECT_EQ(hero.getItemList()[0]->getName(), kItemName) << "the name is the file's";

    // Storage list 0 holds a container with its item; lists 1 to 18 are empty.
    expectOnlyTheStoredContainer();

    // The hand-over blocks: the second dungeon copy's flag, the raw blocks, the result block.
    EXPECT_EQ(settings->getDungeonSetting().resume, 1);
    EXPECT_EQ(settings->getADVSetting().scriptFilePath.str(), u"ADV/opening.lua");
    EXPECT_EQ(settings->getMovieSetting().nextScene, 12);
    EXPECT_EQ(settings->getWorldMapSetting().nextDungeonScriptPath.str(), u"Dungeon/T01/");
    const CResultSetting& result = settings->getResultSetting();
    EXPECT_EQ(result.damageSourceName.str(), u"ゴーレム");
    EXPECT_EQ(result.lastFloorNumber, 4);
    EXPECT_EQ(result.lastFloorName.str(), u"地下4階");
    EXPECT_EQ(result.cleared, 1);
    EXPECT_EQ(result.clearBonus, 10'000);
    EXPECT_EQ(result.nextScene, 9);
}

TEST_F(LegacyV3, ChangedRecordsReadBackAsTheFormatSays) {
    const LegacyImage useIfTaken = LegacyImage(version3ItemStatus()).u8(297, 1);
    expectRecordCases({
        {"no equipment", [](LegacySave& save) { save.equipment[0] = -1; }, true,
         [&] { EXPECT_EQ(player()->getEquippedWeaponItem(), nullptr); }},
        {"money above the limit", [](LegacySave& save) { save.money = 5'000'000; }, true,
         [&] { EXPECT_EQ(gameData->getPlayerMoney(), 999'999u); }},
        {"a use-if-taken item in storage fails after the lists before it",
         [&](LegacySave& save) { save.storage[2] = {version3Item(kPlainItemID, {}, useIfTaken)}; }, false,
         [&] {
             EXPECT_TRUE(playerIsTheLoadedOne());
             EXPECT_EQ(storageSize(0), 1u);
             EXPECT_EQ(storageSize(2), 0u);
         }},
        {"a use-if-taken item held by the player fails",
         [&](LegacySave& save) {
             save.player = version3Actor(1, {version3Item(kPlainItemID, {}, useIfTaken)});
         },
         false, [&] { EXPECT_FALSE(playerIsTheLoadedOne()); }},
        {"a container that is not plain fails once it holds an item",
         [&](LegacySave& save) {
             save.storage[0] = {version3Item(kPlainItemID, {version3Item()}, useIfTaken)};
         },
         false, [&] { EXPECT_EQ(storageSize(0), 0u); }},
        {"an item id the factory lacks fails",
         [](LegacySave& save) { save.storage[1] = {version3Item(101)}; }, false,
         [&] { EXPECT_EQ(storageSize(0), 1u); }},
        // Each item runs its setup script: a crafted file of many small records is refused by its
        // count, before any of them is read, instead of keeping the title busy for minutes.
        {"more item records than one load reads are refused by their count",
         [](LegacySave& save) {
             save.storage[1].assign(CLegacyGameSerializer::kMaxItemRecords, version3Item());
         },
         false,
         [&] {
             EXPECT_EQ(storageSize(0), 1u);
             EXPECT_EQ(storageSize(1), 0u);
         }},
        {"the second dungeon copy wins",
         [](LegacySave& save) {
             save.handOver[0] = version3DungeonBlock(1);
             save.handOver[5] = version3DungeonBlock(0);
         },
         true, [&] { EXPECT_EQ(settings->getDungeonSetting().resume, 0); }},
        {"the second clear's bonus wins over the first",
         [](LegacySave& save) { save.handOver[4].u8(1543, 1); }, true,
         [&] {
             EXPECT_EQ(settings->getResultSetting().cleared, 1);
             EXPECT_EQ(settings->getResultSetting().clearBonus, 1'000'000);
         }},
        {"a meltdown after the clears leaves dead and no bonus",
         [](LegacySave& save) { save.handOver[4].u8(1543, 1).u8(1545, 1); }, true,
         [&] {
             const CResultSetting& result = settings->getResultSetting();
             EXPECT_EQ(result.cleared, 0);
             EXPECT_EQ(result.dead, 1);
             EXPECT_EQ(result.clearBonus, 0);
             EXPECT_EQ(result.cause.str(), u"核の炎に包まれた。");
         }},
        {"a player record of another kind fails", [](LegacySave& save) { save.player = version3Actor(3); },
         false, [&] { EXPECT_FALSE(playerIsTheLoadedOne()); }},
        {"an unknown kind fails", [](LegacySave& save) { save.player = version3Actor(4); }, false,
         [&] { EXPECT_EQ(gameData->getPlayerMoney(), 777u); }},
    });
}

} // namespace
