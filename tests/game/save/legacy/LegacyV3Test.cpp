// Version-3 saves, written by hand at the format's offsets, read into the current game: the
// minimal save through the slot, one table of changed records, every cut of the payload, and the
// save written back in the current format.
#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/Enemy.h"
#include "game/actor/Player.h"
#include "game/data/game/ResultInfo.h"
#include "game/data/save/SaveContainer.h"
#include "game/item/Item.h"
#include "game/save/legacy/VersionGameSerializers.h"
#include "game/save/legacy/VersionSaveDataControllers.h"
#include "tests/game/save/legacy/LegacyFixture.h"
#include "tests/support/legacy/LegacySaves.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace Fenmoor;
using namespace Fenmoor::Test;
using namespace Fenmoor::Test::LegacySaves;
using Tavrin::Serialization::TvSerializer;

class LegacyV3 : public LegacyFixture {
protected:
    LegacyV3() { version = 3; }
};

// A ranking entry whose bytes the test changes.
LegacyImage withEntry(const std::function<void(LegacyImage&)>& change) {
    LegacyImage image(2404);
    change(image);
    return image;
}

TEST_F(LegacyV3, TheMinimalSaveLoadsThroughTheSlot) {
    // What a reset leaves in the entries the save does not hold.
    const CResultInfo resetEntry5 = entry(5);
    ASSERT_TRUE(loadSlot(3, minimalVersion3().payload()));

    // The tables as read, with the suspend marker, its token and the scene of the save fixed up.
    EXPECT_EQ(gameData->getGlobalFlag(3), 1);
    EXPECT_EQ(gameData->getGlobalInt(2), -5);
    EXPECT_EQ(gameData->getGlobalFloat(1), 2.5f);
    EXPECT_EQ(gameData->getGlobalFlag(15), 0);
    EXPECT_EQ(gameData->getGlobalInt(16), 0);
    EXPECT_EQ(gameData->getGlobalInt(17), 7);

    // The filled ranking entry and four zero entries.
    const CResultInfo& first = entry(0);
    EXPECT_EQ(first.valid, 1);
    EXPECT_EQ(first.score, 1234);
    EXPECT_EQ(first.money, 50);
    EXPECT_EQ(first.playerName.str(), u"ゆうしゃ");
    EXPECT_EQ(first.status.getLevel(), 5);
    EXPECT_EQ(first.status.getBaseAttack(), 12.0f);
    EXPECT_EQ(first.status.getLife(), 90.0f);
    EXPECT_EQ(first.damageSourceName.str(), u"スライム");
    EXPECT_EQ(first.amuletName.str(), u"お守り");
    EXPECT_EQ(first.retired, 1);
    EXPECT_EQ(first.dead, 0);
    EXPECT_EQ(first.lastFloorNumber, 3);
    EXPECT_EQ(first.lastFloorName.str(), u"地下3階");
    EXPECT_EQ(first.elapsedSeconds, 12.5f);
    EXPECT_EQ(first.frameCount, 750);
    EXPECT_EQ(first.drawScreenShot, 1);
    for (uint32_t i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        const CResultInfo& zero = entry(i);
        EXPECT_EQ(zero.valid, 0);
        EXPECT_EQ(zero.dead, 1);
        EXPECT_EQ(zero.drawScreenShot, 1);
        EXPECT_EQ(zero.status.getMaxLife(), 1.0f);
        EXPECT_EQ(zero.status.getMaxForce(), 1);
        EXPECT_EQ(zero.status.getForce(), 1);
        EXPECT_EQ(zero.status.getLevel(), 0);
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

    // Storage list 0 holds a container with its item; lists 1 to 18 are empty.
    ASSERT_EQ(storageSize(0), 1u);
    const Item::CItem& container = *(*gameData->getStorageItemList(0))[0];
    ASSERT_EQ(container.getItemList().size(), 1u);
    EXPECT_EQ(container.getItemList()[0]->getParentItem(), &container);
    for (int32_t list = 1; list < 19; ++list) {
        EXPECT_EQ(storageSize(list), 0u) << list;
    }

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

TEST_F(LegacyV3, TheWriterPutsTheMinimalSaveAtTheFormatsOffsets) {
    const Bytes payload = minimalVersion3Payload();
    EXPECT_EQ(minimalVersion3().payload(), payload);
    // Money is the u32 at 21,236.
    EXPECT_EQ(payload[21'236] | payload[21'237] << 8, 777);
    EXPECT_TRUE(readPayload(payload));
}

TEST_F(LegacyV3, ChangedRecordsReadBackAsTheFormatSays) {
    struct Case {
        const char* name;
        std::function<void(LegacySave&)> change;
        bool loads;
        std::function<void()> check;
    };
    const LegacyImage useIfTaken = LegacyImage(version3ItemStatus()).u8(297, 1);
    const Case cases[] = {
        {"the third clear flag alone clears",
         [](LegacySave& save) {
             save.rankings[0] = withEntry([](LegacyImage& e) { e.u8(0, 1).u8(1888, 1); });
         },
         true,
         [&] {
             EXPECT_EQ(entry(0).cleared, 1);
             EXPECT_EQ(entry(0).dead, 0);
         }},
        {"cleared in a meltdown is cleared and dead",
         [](LegacySave& save) {
             save.rankings[0] = withEntry([](LegacyImage& e) { e.u8(1614, 1).u8(1616, 1); });
         },
         true,
         [&] {
             EXPECT_EQ(entry(0).cleared, 1);
             EXPECT_EQ(entry(0).dead, 1);
             EXPECT_EQ(entry(0).causeText.str(), u"核の炎に包まれた。");
             EXPECT_EQ(entry(0).backgroundPath.str(), u"Menu/Result/meltdown_back.png");
         }},
        {"a 100-unit name keeps its first 64 units",
         [](LegacySave& save) {
             save.rankings[0] = withEntry([](LegacyImage& e) { e.utf16(12, std::u16string(100, u'名')); });
         },
         true, [&] { EXPECT_EQ(entry(0).playerName.str(), std::u16string(64, u'名')); }},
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameData->reset();
        settings->clearSceneSettings();
        settings->clearResultSetting();
        LegacySave save = minimalVersion3();
        c.change(save);
        EXPECT_EQ(readPayload(save.payload()), c.loads);
        c.check();
    }
}

TEST_F(LegacyV3, AnActorRecordOfKind3MakesAnEnemy) {
    TvSerializer s;
    s.getBuffer() = version3Actor(3);
    s.setMode(false);
    std::shared_ptr<Actor::CActor> actor;
    ASSERT_TRUE(deserializeVersion3Actor(s, actor));
    EXPECT_NE(std::dynamic_pointer_cast<Actor::CEnemy>(actor), nullptr);
    EXPECT_EQ(s.remaining(), 0u);
    // Version 3 carries the current attack only: the base keeps what the setup gave (a base of
    // 0 takes the current value, as the setter does).
    EXPECT_EQ(actor->getActorStatus().getAttack(), 12.0f);
}

TEST_F(LegacyV3, EveryCutOfTheMinimalSaveFailsWithWhatWasReadBeforeIt) {
    const Bytes payload = minimalVersion3Payload();
    const size_t playerAt = 21'524;
    const size_t heldAt = playerAt + 34 + 354;
    const size_t animationsAt = heldAt + 387;
    const size_t storageAt = animationsAt + 4 * kAnimationStateSize + 4;
    ASSERT_EQ(storageAt, playerAt + version3Actor().size());
    const size_t storedItemEnd = storageAt + 4 + 2 * 387;
    const size_t blocksAt = storedItemEnd + 12 * 4;
    const size_t advEnd = blocksAt + 258 + 260;
    // A cut inside a raw block or a text reads like any other cut there: the payload is cut at
    // every boundary of a section, a record and a record's field (a section one byte before it,
    // too), and one byte after it.
    std::vector<size_t> boundaries = {1024, 5120, 9216, 9216 + 2404, 21'236, 21'240, 21'252, 21'256, 21'260};
    for (size_t field : {0, 34, 38, 170, 171, 172, 182, 186, 190, 194, 195, 259, 260, 384}) {
        boundaries.push_back(playerAt + field);
    }
    for (size_t itemAt : {heldAt, storageAt + 4, storageAt + 4 + 387}) {
        for (size_t field : {0, 4, 5, 7, 11, 327, 383}) {
            boundaries.push_back(itemAt + field);
        }
    }
    for (size_t field : {0, 4, 20, 30, 34, 68, 102, 136}) {
        boundaries.push_back(animationsAt + field);
    }
    for (size_t count : {storageAt, storedItemEnd, blocksAt - 4}) {
        boundaries.push_back(count);
    }
    for (size_t block : {0, 258, 518, 778, 1294, 2978}) {
        boundaries.push_back(blocksAt + block);
    }
    boundaries.push_back(payload.size());
    std::vector<size_t> cuts;
    for (size_t boundary : boundaries) {
        cuts.insert(cuts.end(), {boundary, boundary + 1});
    }
    for (size_t section : {1024, 5120, 9216, 21'236, 21'240, 21'252}) {
        cuts.push_back(section - 1);
    }
    for (size_t cut : cuts) {
        if (cut >= payload.size()) {
            continue;
        }
        SCOPED_TRACE(cut);
        mark();
        settings->clearSceneSettings();
        ASSERT_FALSE(readPayload(Bytes(payload.begin(), payload.begin() + static_cast<ptrdiff_t>(cut))));
        ASSERT_TRUE(isReset() || cut >= 21'240);
        ASSERT_EQ(playerIsTheLoadedOne(), cut >= storageAt);
        ASSERT_EQ(storageSize(0), cut >= storedItemEnd ? 1u : 0u);
        // The hand-over blocks take only what was read whole.
        ASSERT_EQ(settings->getADVSetting().scriptFilePath.str(), cut >= advEnd ? u"ADV/opening.lua" : u"");
    }
}

TEST_F(LegacyV3, ALoadedSaveIsWrittenBackAsVersion6AndReadsBackTheSame) {
    expectWrittenBackAsVersion6(minimalVersion3().payload());
}

} // namespace
