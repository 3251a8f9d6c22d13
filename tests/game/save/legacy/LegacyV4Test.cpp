// Version-4 saves, written by hand at the format's offsets, read into the current game: the
// minimal save through a slot, one table of changed records, every cut of the payload, and the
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

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace Fenmoor;
using namespace Fenmoor::Test;
using namespace Fenmoor::Test::LegacySaves;
using Tavrin::Serialization::TvSerializer;

class LegacyV4 : public LegacyFixture {
protected:
    LegacyV4() { version = 4; }
};

// A ranking map holding one entry under the empty key, its first stored result changed.
LegacyImage withEntry(const std::function<void(LegacyImage&)>& change) {
    LegacyImage entry(2560);
    change(entry);
    return rankingMap({{u"", rankingImage(4, {entry})}});
}

TEST_F(LegacyV4, TheMinimalSaveLoadsFromTheFixedFileWhateverTheSlot) {
    // Slot 3's own file only names the version; "c000.bin" holds the game.
    CGameManager::getInstance()->setLegacySaveLoader(std::make_shared<CLegacySaveLoader>());
    std::vector<uint8_t> slotFile = writeLegacyFile(4, {});
    slotFile.resize(16);
    scratch.write("c.bin006.bin", slotFile);
    scratch.write("c000.bin", writeLegacyFile(4, minimalVersion4().payload()));
    settings->getDungeonSetting().slot = 3;
    settings->getDungeonSetting().dungeonScriptPath.assign(u"Dungeon/T09/");
    CGameSaveDataContext context;
    ASSERT_TRUE(CSaveDataController(context).loadGameData(3));

    EXPECT_EQ(gameData->getGlobalFlag(3), 1);
    EXPECT_EQ(gameData->getGlobalInt(2), -5);
    EXPECT_EQ(gameData->getGlobalFlag(15), 0);
    EXPECT_EQ(gameData->getGlobalInt(16), 0);
    EXPECT_EQ(gameData->getGlobalInt(17), 7);

    // The stored ranking under the empty key: its header, the filled result at place 0 of list
    // 0, converted zero results at the other old places, empty places 5 to 7.
    const CResultRanking& ranking = *gameData->getRanking(u"");
    EXPECT_EQ(ranking.getHeader()[0], 0x48);
    const CResultInfo& first = entry(0);
    EXPECT_EQ(first.valid, 1);
    EXPECT_EQ(first.score, 1234);
    EXPECT_EQ(first.money, 50);
    EXPECT_EQ(first.playerName.str(), u"ゆうしゃ");
    EXPECT_EQ(first.status.getLevel(), 5);
    EXPECT_EQ(first.status.getBaseAttack(), 10.0f);
    EXPECT_EQ(first.status.getAttack(), 12.0f);
    EXPECT_EQ(first.status.getLife(), 90.0f);
    EXPECT_EQ(first.status.getIntValueAt(3), 33);
    EXPECT_EQ(first.damageSourceName.str(), u"スライム");
    EXPECT_EQ(first.amuletName.str(), u"お守り");
    EXPECT_EQ(first.retired, 1);
    EXPECT_EQ(first.dead, 0);
    EXPECT_EQ(first.lastFloorNumber, 3);
    EXPECT_EQ(first.lastFloorName.str(), u"地下3階");
    EXPECT_EQ(first.elapsedSeconds, 12.5f);
    EXPECT_EQ(first.frameCount, 750);
    EXPECT_EQ(first.drawScreenShot, 1);
    for (uint32_t list = 0; list < 3; ++list) {
        for (uint32_t place = list == 0 ? 1 : 0; place < 8; ++place) {
            SCOPED_TRACE(std::to_string(list) + "/" + std::to_string(place));
            EXPECT_EQ(entry(place, list).valid, 0);
            // A stored empty place ended with none of the outcomes; places 5 to 7 are empty.
            EXPECT_EQ(entry(place, list).dead, place < 5 ? 1 : 0);
            EXPECT_EQ(entry(place, list).drawScreenShot, place < 5 ? 1 : 0);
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
    EXPECT_EQ(status.getScale(), 1.2f);
    // The value at offset 72 never reaches the target id.
    EXPECT_NE(status.getTargetUniqueID(), 77);
    EXPECT_EQ(status.getIntValueAt(14), kScriptMarker);
    ASSERT_EQ(hero.getItemList().size(), 1u);
    EXPECT_EQ(hero.getEquippedWeaponItem(), hero.getItemList()[0].get());
    const Item::CItem& held = *hero.getItemList()[0];
    EXPECT_EQ(held.getItemStatus().getPrice(), 30);
    EXPECT_EQ(held.getItemStatus().getSlotAbility(1), 9u);
    EXPECT_EQ(held.getOriginParam().getWeight(0), 2.0f);

    ASSERT_EQ(storageSize(0), 1u);
    EXPECT_EQ((*gameData->getStorageItemList(0))[0]->getItemList().size(), 1u);
    for (int32_t list = 1; list < 19; ++list) {
        EXPECT_EQ(storageSize(list), 0u) << list;
    }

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

TEST_F(LegacyV4, TheWriterPutsTheMinimalSaveAtTheFormatsOffsets) {
    const Bytes payload = minimalVersion4Payload();
    EXPECT_EQ(minimalVersion4().payload(), payload);
    // The ranking count is the u32 at 9,216; the third clear flag of the first result stands at
    // 2,044 of the result.
    EXPECT_EQ(payload[9'216], 1);
    EXPECT_EQ(payload[9'354 + 2'044], 0);
    EXPECT_TRUE(readPayload(payload));
}

TEST_F(LegacyV4, ChangedRecordsReadBackAsTheFormatSays) {
    struct Case {
        const char* name;
        std::function<void(LegacySave&)> change;
        bool loads;
        std::function<void()> check;
    };
    const LegacyImage useIfTaken = LegacyImage(version4ItemStatus()).u8(293, 1);
    // What a reset leaves under the empty key.
    gameData->reset();
    const auto resetRanking = std::make_unique<CResultRanking>(*gameData->getRanking(u""));
    const auto isResetRanking = [&] {
        return std::memcmp(gameData->getRanking(u""), resetRanking.get(), sizeof(CResultRanking)) == 0;
    };
    const Case cases[] = {
        {"the leading bytes of the image carry nothing",
         [](LegacySave& save) {
             save.rankings[0] = rankingMap({{u"", rankingImage(4, {version4RankingEntry()}, 0xFFFFFFFF)}});
         },
         true, [&] { EXPECT_EQ(entry(0).score, 1234); }},
        {"the third clear flag alone clears",
         [](LegacySave& save) {
             save.rankings[0] = withEntry([](LegacyImage& e) { e.u8(0, 1).u8(2044, 1); });
         },
         true,
         [&] {
             EXPECT_EQ(entry(0).cleared, 1);
             EXPECT_EQ(entry(0).dead, 0);
         }},
        {"no outcome is dead",
         [](LegacySave& save) { save.rankings[0] = withEntry([](LegacyImage& e) { e.u8(0, 1); }); }, true,
         [&] {
             EXPECT_EQ(entry(0).cleared, 0);
             EXPECT_EQ(entry(0).dead, 1);
         }},
        {"returned in a meltdown is returned and dead",
         [](LegacySave& save) {
             save.rankings[0] = withEntry([](LegacyImage& e) { e.u8(1769, 1).u8(1772, 1); });
         },
         true,
         [&] {
             EXPECT_EQ(entry(0).returned, 1);
             EXPECT_EQ(entry(0).dead, 1);
             EXPECT_EQ(entry(0).causeText.str(), u"核の炎に包まれた。");
             EXPECT_EQ(entry(0).backgroundPath.str(), u"Menu/Result/meltdown_back.png");
         }},
        {"a 70-unit name keeps its first 64 units",
         [](LegacySave& save) {
             save.rankings[0] = withEntry([](LegacyImage& e) { e.utf16(12, std::u16string(70, u'名')); });
         },
         true, [&] { EXPECT_EQ(entry(0).playerName.str(), std::u16string(64, u'名')); }},
        {"a later entry under the same key replaces the earlier",
         [](LegacySave& save) {
             LegacyImage later(2560);
             later.u8(0, 1).i32(4, 99);
             save.rankings[0] = rankingMap(
                 {{u"", rankingImage(4, {version4RankingEntry()})}, {u"", rankingImage(4, {later})}});
         },
         true, [&] { EXPECT_EQ(entry(0).score, 99); }},
        {"without an empty key the rankings stay as reset",
         [](LegacySave& save) {
             save.rankings[0] = rankingMap({{u"Dungeon/T01/", rankingImage(4, {version4RankingEntry()})}});
         },
         true, [&] { EXPECT_TRUE(isResetRanking()); }},
        {"a ranking count the bytes cannot hold fails before any entry",
         [](LegacySave& save) { save.rankings[0].u32(0, 3); }, false, [&] { EXPECT_TRUE(isResetRanking()); }},
        {"lists 11 and 13 are read and dropped",
         [](LegacySave& save) {
             save.storage[10] = {version4Item()};
             save.storage[11] = {version4Item(), version4Item()};
             save.storage[12] = {version4Item()};
             save.storage[13] = {version4Item(kPlainItemID, {version4Item()})};
         },
         true,
         [&] {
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
             save.player = version4Actor(1, {version4Item(kPlainItemID, {}, useIfTaken)});
         },
         false, [&] { EXPECT_FALSE(playerIsTheLoadedOne()); }},
        {"a container that is not plain fails once it holds an item",
         [&](LegacySave& save) {
             save.storage[0] = {version4Item(kPlainItemID, {version4Item()}, useIfTaken)};
         },
         false, [&] { EXPECT_EQ(storageSize(0), 0u); }},
        {"all three clears give the last bonus",
         [](LegacySave& save) { save.handOver[4].u8(1543, 1).u8(1544, 1); }, true,
         [&] {
             EXPECT_EQ(settings->getResultSetting().cleared, 1);
             EXPECT_EQ(settings->getResultSetting().clearBonus, 1'000'000);
         }},
        {"a meltdown after all three clears leaves dead and no bonus",
         [](LegacySave& save) { save.handOver[4].u8(1543, 1).u8(1544, 1).u8(1545, 1); }, true,
         [&] {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameData->reset();
        settings->clearSceneSettings();
        settings->clearResultSetting();
        LegacySave save = minimalVersion4();
        c.change(save);
        EXPECT_EQ(readPayload(save.payload()), c.loads);
        c.check();
    }
}

TEST_F(LegacyV4, AnActorRecordOfKind3MakesAnEnemy) {
    TvSerializer s;
    s.getBuffer() = version4Actor(3);
    s.setMode(false);
    std::shared_ptr<Actor::CActor> actor;
    ASSERT_TRUE(Version4::deserializeActor(s, actor));
    EXPECT_NE(std::dynamic_pointer_cast<Actor::CEnemy>(actor), nullptr);
    EXPECT_EQ(s.remaining(), 0u);
    EXPECT_EQ(actor->getActorStatus().getBaseAttack(), 10.0f);
}

TEST_F(LegacyV4, EveryCutOfTheMinimalSaveFailsWithWhatWasReadBeforeIt) {
    const Bytes payload = minimalVersion4Payload();
    const size_t playerAt = 48'042;
    const size_t heldAt = playerAt + 34 + 510;
    const size_t animationsAt = heldAt + 375;
    const size_t storageAt = animationsAt + 4 * kAnimationStateSize + 4;
    ASSERT_EQ(storageAt, playerAt + version4Actor().size());
    const size_t storedItemEnd = storageAt + 4 + 2 * 375;
    const size_t blocksAt = storedItemEnd + 13 * 4;
    const size_t advEnd = blocksAt + 258 + 260;
    // Cut at every boundary of a section, a record and a record's field, and one byte after.
    std::vector<size_t> boundaries = {1024,        5120,   9216,   9220,   9222,   9226,  9354,
                                      9354 + 2560, 47'754, 47'758, 47'770, 47'774, 47'778};
    for (size_t field : {0, 34, 38, 170, 171, 172, 182, 186, 190, 194, 195, 415, 540}) {
        boundaries.push_back(playerAt + field);
    }
    for (size_t itemAt : {heldAt, storageAt + 4, storageAt + 4 + 375}) {
        for (size_t field : {0, 4, 5, 7, 11, 315, 371}) {
            boundaries.push_back(itemAt + field);
        }
    }
    for (size_t field : {0, 34, 68, 102, 136}) {
        boundaries.push_back(animationsAt + field);
    }
    for (size_t count : {storageAt, storedItemEnd, blocksAt - 4}) {
        boundaries.push_back(count);
    }
    for (size_t block : {0, 258, 518, 778, 1294, 2978}) {
        boundaries.push_back(blocksAt + block);
    }
    std::vector<size_t> cuts;
    for (size_t boundary : boundaries) {
        cuts.insert(cuts.end(), {boundary - 1, boundary, boundary + 1});
    }
    for (size_t cut : cuts) {
        if (cut >= payload.size()) {
            continue;
        }
        SCOPED_TRACE(cut);
        mark();
        settings->clearSceneSettings();
        ASSERT_FALSE(readPayload(Bytes(payload.begin(), payload.begin() + static_cast<ptrdiff_t>(cut))));
        ASSERT_TRUE(isReset() || cut >= 47'758);
        // The ranking is taken only once its map was read whole.
        ASSERT_EQ(gameData->getRanking(u"")->getHeader()[0], cut >= 47'754 ? 0x48 : 0);
        ASSERT_EQ(playerIsTheLoadedOne(), cut >= storageAt);
        ASSERT_EQ(storageSize(0), cut >= storedItemEnd ? 1u : 0u);
        ASSERT_EQ(settings->getADVSetting().scriptFilePath.str(), cut >= advEnd ? u"ADV/opening.lua" : u"");
    }
}

TEST_F(LegacyV4, ALoadedSaveIsWrittenBackAsVersion6AndReadsBackTheSame) {
    expectWrittenBackAsVersion6(minimalVersion4().payload());
}

} // namespace
