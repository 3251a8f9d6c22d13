// What the older versions' readers share, one table row a version: the minimal saves at their
// format's offsets, an actor record of kind 3, every cut of the minimal payload, and the save
// written back in the current format. The differences between the versions are the rows' data.
#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/Enemy.h"
#include "game/data/game/ResultInfo.h"
#include "game/save/legacy/VersionGameSerializers.h"
#include "tests/game/save/legacy/LegacyFixture.h"
#include "tests/support/legacy/LegacySaves.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Fenmoor;
using namespace Fenmoor::Test;
using namespace Fenmoor::Test::LegacySaves;
using Tavrin::Serialization::TvSerializer;

using LegacyVersions = LegacyFixture;

TEST_F(LegacyVersions, TheWriterPutsEachMinimalSaveAtItsFormatsOffsets) {
    struct Field {
        uint8_t version;
        const char* what;
        size_t at;
        size_t width;
        uint32_t value;
    };
    const Field fields[] = {
        {1, "money", 9'216, 4, 777},
        {2, "the first result's valid flag", 9'216, 1, 1},
        {2, "money", 21'176, 4, 777},
        {2, "the shield's index", 21'184, 4, 0xFFFFFFFF},
        {2, "the amulet's index", 21'188, 4, 0xFFFFFFFF},
        {2, "the unidentified names' count", 21'192, 4, 1},
        {3, "money", 21'236, 4, 777},
        {4, "the ranking count", 9'216, 4, 1},
        {4, "the first result's third clear flag", 9'354 + 2'044, 1, 1},
        {5, "the unique counter", 0, 4, 5000},
        {5, "the ranking count", 9'220, 4, 1},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(std::to_string(field.version) + ": " + field.what);
        const Bytes payload = minimalPayloadOf(field.version);
        uint32_t value = 0;
        for (size_t i = 0; i < field.width; ++i) {
            value |= static_cast<uint32_t>(payload.at(field.at + i)) << (8 * i);
        }
        EXPECT_EQ(value, field.value);
    }
    for (uint8_t v = 1; v <= 5; ++v) {
        SCOPED_TRACE(v);
        version = v;
        const Bytes payload = minimalPayloadOf(v);
        EXPECT_EQ(minimalSaveOf(v).payload(), payload);
        EXPECT_TRUE(readPayload(payload));
    }
}

TEST_F(LegacyVersions, AnActorRecordOfKind3MakesAnEnemy) {
    struct Row {
        uint8_t version;
        Bytes record;
        bool (*read)(TvSerializer&, std::shared_ptr<Actor::CActor>&);
        // Version 3 carries the current attack only: the base keeps what the setup gave (a base
        // of 0 takes the current value, as the setter does). Version 4 carries both.
        std::optional<float> attack;
        std::optional<float> baseAttack;
    };
    const Row rows[] = {
        {1, version1Actor(3), deserializeVersion1Actor, {}, {}},
        {2, version2Actor(3), deserializeVersion2Actor, {}, {}},
        {3, version3Actor(3), deserializeVersion3Actor, 12.0f, {}},
        {4, version4Actor(3), Version4::deserializeActor, {}, 10.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        TvSerializer s;
        s.getBuffer() = row.record;
        s.setMode(false);
        std::shared_ptr<Actor::CActor> actor;
        ASSERT_TRUE(row.read(s, actor));
        EXPECT_NE(std::dynamic_pointer_cast<Actor::CEnemy>(actor), nullptr);
        EXPECT_EQ(s.remaining(), 0u);
        if (row.attack) {
            EXPECT_EQ(actor->getActorStatus().getAttack(), *row.attack);
        }
        if (row.baseAttack) {
            EXPECT_EQ(actor->getActorStatus().getBaseAttack(), *row.baseAttack);
        }
    }
}

TEST_F(LegacyVersions, AStoredRankingEntryReadsItsOutcomeAndItsName) {
    // Where the versions that store ranking entries keep an entry's outcome bytes: the last clear
    // flag, a flag that stays set with a meltdown (returned, or in version 3 cleared), the
    // meltdown; and a name longer than the 64 units kept.
    struct Layout {
        uint8_t version;
        size_t lastClear;
        size_t keptFlag;
        uint8_t CResultInfo::*kept;
        size_t meltdown;
        size_t nameUnits;
    };
    const Layout layouts[] = {
        {2, 1615, 1613, &CResultInfo::returned, 1616, 100},
        {3, 1888, 1614, &CResultInfo::cleared, 1616, 100},
        {4, 2044, 1769, &CResultInfo::returned, 1772, 70},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.version);
        version = layout.version;
        const uint8_t v = layout.version;
        expectRecordCases({
            {"the last clear flag alone clears",
             [&](LegacySave& save) {
                 save.rankings[0] = withEntry(v, [&](LegacyImage& e) { e.u8(0, 1).u8(layout.lastClear, 1); });
             },
             true,
             [&] {
                 EXPECT_EQ(entry(0).cleared, 1);
                 EXPECT_EQ(entry(0).dead, 0);
             }},
            {"the kept flag in a meltdown is kept, and dead",
             [&](LegacySave& save) {
                 save.rankings[0] =
                     withEntry(v, [&](LegacyImage& e) { e.u8(layout.keptFlag, 1).u8(layout.meltdown, 1); });
             },
             true,
             [&] {
                 EXPECT_EQ(entry(0).*layout.kept, 1);
                 EXPECT_EQ(entry(0).dead, 1);
                 EXPECT_EQ(entry(0).causeText.str(), u"核の炎に包まれた。");
                 EXPECT_EQ(entry(0).backgroundPath.str(), u"Menu/Result/meltdown_back.png");
             }},
            {"a long name keeps its first 64 units",
             [&](LegacySave& save) {
                 save.rankings[0] = withEntry(
                     v, [&](LegacyImage& e) { e.utf16(12, std::u16string(layout.nameUnits, u'名')); });
             },
             true, [&] { EXPECT_EQ(entry(0).playerName.str(), std::u16string(64, u'名')); }},
        });
    }
}

// Versions 1 to 4 lay their payload out alike after the fixed sections: the player record (its
// held item, then four animations), the storage counts with list 0's container and its item,
// then the hand-over blocks. A row gives where the version's sections and fields stand.
struct OlderLayout {
    uint8_t version;
    std::vector<size_t> sections; // the boundaries of the sections before the player
    size_t tablesKept;            // past the money, the marked tables are replaced
    size_t rankingTaken;          // 0: no ranking map
    size_t playerAt;
    size_t heldAt; // from the record's start
    size_t itemSize;
    std::vector<size_t> playerFields;
    std::vector<size_t> itemFields;
    std::vector<size_t> animationFields;
};

TEST_F(LegacyVersions, EveryCutOfAnOlderMinimalSaveFailsWithWhatWasReadBeforeIt) {
    const OlderLayout layouts[] = {
        {1,
         {1024, 5120, 9216, 9220, 9232},
         9'220,
         0,
         9'232,
         34 + 671,
         443,
         {0, 34, 38, 39, 40, 50, 54, 606, 607, 701},
         {0, 4, 5, 15, 19, 343, 439},
         {0, 4, 30, 34, 136}},
        {2,
         {1024, 5120, 9216, 9216 + 2392, 21'176, 21'180, 21'192, 21'196, 21'200},
         21'180,
         0,
         21'464,
         34 + 352,
         267,
         {0, 34, 38, 170, 171, 172, 182, 186, 190, 194, 195, 259, 260, 382},
         {0, 4, 5, 15, 19, 215, 263},
         {0, 4, 30, 34, 136}},
        {3,
         {1024, 5120, 9216, 9216 + 2404, 21'236, 21'240, 21'252, 21'256, 21'260},
         21'240,
         0,
         21'524,
         34 + 354,
         395,
         {0, 34, 38, 170, 171, 172, 182, 186, 190, 194, 195, 259, 260, 384},
         {0, 4, 5, 15, 19, 335, 391},
         {0, 4, 20, 30, 34, 68, 102, 136}},
        {4,
         {1024, 5120, 9216, 9220, 9222, 9226, 9354, 9354 + 2560, 47'754, 47'758, 47'770, 47'774, 47'778},
         47'758,
         47'754,
         48'042,
         34 + 510,
         383,
         {0, 34, 38, 170, 171, 172, 182, 186, 190, 194, 195, 415, 540},
         {0, 4, 5, 15, 19, 323, 379},
         {0, 34, 68, 102, 136}},
    };
    for (const OlderLayout& layout : layouts) {
        SCOPED_TRACE(layout.version);
        version = layout.version;
        const MinimalRecords records = minimalRecords(layout.version);
        const size_t heldAt = layout.playerAt + layout.heldAt;
        const size_t animationsAt = heldAt + layout.itemSize;
        const size_t storageAt = animationsAt + 4 * kAnimationStateSize + 4;
        ASSERT_EQ(storageAt, layout.playerAt + records.player.size());
        const size_t storedItemEnd = storageAt + 4 + 2 * layout.itemSize;
        const size_t blocksAt = storedItemEnd + (records.storageLists - 1) * 4;

        std::vector<size_t> boundaries = layout.sections;
        for (size_t field : layout.playerFields) {
            boundaries.push_back(layout.playerAt + field);
        }
        for (size_t itemAt : {heldAt, storageAt + 4, storageAt + 4 + layout.itemSize}) {
            for (size_t field : layout.itemFields) {
                boundaries.push_back(itemAt + field);
            }
        }
        for (size_t field : layout.animationFields) {
            boundaries.push_back(animationsAt + field);
        }
        for (size_t count : {storageAt, storedItemEnd, blocksAt - 4}) {
            boundaries.push_back(count);
        }
        // The blocks one after the other; the adventure block ends the third.
        std::vector<size_t> blockEnds;
        size_t at = blocksAt;
        for (const LegacyImage& block : records.handOver) {
            boundaries.push_back(at);
            at += block.size();
            blockEnds.push_back(at);
        }
        expectEveryCutFails(boundaries, {.tablesKept = layout.tablesKept,
                                         .rankingTaken = layout.rankingTaken,
                                         .playerTaken = storageAt,
                                         .storageTaken = storedItemEnd,
                                         .advTaken = blockEnds[1]});
    }
}

TEST_F(LegacyVersions, ALoadedSaveIsWrittenBackAsVersion6AndReadsBackTheSame) {
    for (uint8_t v : {3, 4}) {
        SCOPED_TRACE(v);
        version = v;
        expectWrittenBackAsVersion6(minimalSaveOf(v).payload());
    }
}

} // namespace
