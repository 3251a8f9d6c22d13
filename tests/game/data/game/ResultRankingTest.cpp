/*
 * Covers the result rankings kept per dungeon path: how a record enters the score list, how a
 * ranking is copied, moved and stored, and how the game data hands rankings out. Adding a record
 * merges it with the valid slots in descending order of score and keeps eight. A slot is empty
 * when its valid flag is 0, whatever its other bytes say. The stored form is the header followed
 * by the three lists as raw record bytes, so the layout of CResultInfo is also part of the file
 * format.
 */
#include "game/data/game/ResultRanking.h"
#include "engine/serialization/Serializer.h"
#include "game/data/game/AttainedDungeonInfo.h"
#include "game/data/game/GameDataManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Fenmoor::Test {
namespace {

// The money has no part in the ranking order, so tests use it as a tag to tell records with equal
// scores apart.
CResultInfo result(int32_t score, int32_t money = 0) {
    CResultInfo record;
    record.valid = 1;
    record.score = score;
    record.money = money;
    return record;
}

// An empty slot is shown as -1, which keeps it distinct from a valid record with a score of 0.
std::vector<int32_t> scores(const CResultRanking::List& list) {
    std::vector<int32_t> found;
    for (const CResultInfo& record : list) {
        found.push_back(record.isValid() ? record.score : -1);
    }
    return found;
}

TEST(ResultInfo, AClearedRecordIsAllZeroButTheScreenshotFlag) {
    CResultInfo record = result(5);
    record.playerName.assign(u"ミナ");
    record.status.setLevel(9);
    record.clear();
    std::vector<uint8_t> expected(sizeof(CResultInfo), 0);
    // offsetof ties the expected byte to the field, so this check still holds if the record's
    // layout moves.
    expected[offsetof(CResultInfo, drawScreenShot)] = 1;
    EXPECT_EQ(std::memcmp(&record, expected.data(), expected.size()), 0);
}

TEST(ResultRanking, NineScoresKeepTheBestEightInDescendingOrder) {
    auto ranking = std::make_unique<CResultRanking>();
    // The order is mixed so that records have to go in at the front, in the middle and at the end.
    // With nine scores for eight slots, the lowest, 10, drops out.
    for (int32_t score : {40, 10, 90, 70, 20, 60, 80, 30, 50}) {
        ranking->addToScoreList(result(score));
    }
    EXPECT_EQ(scores(ranking->getList(CResultRanking::kScoreList)),
              (std::vector<int32_t>{90, 80, 70, 60, 50, 40, 30, 20}));
    EXPECT_EQ(scores(ranking->getList(CResultRanking::kTimeList)), std::vector<int32_t>(8, -1))
        << "only the score list changes";
}

TEST(ResultRanking, AnEqualScoreGoesAfterTheOlderRecord) {
    auto ranking = std::make_unique<CResultRanking>();
    ranking->addToScoreList(result(50, 1));
    ranking->addToScoreList(result(70, 2));
    ranking->addToScoreList(result(50, 3));
    const CResultRanking::List& list = ranking->getList(CResultRanking::kScoreList);
    EXPECT_EQ(scores(list), (std::vector<int32_t>{70, 50, 50, -1, -1, -1, -1, -1}));
    // Money 1 was added before money 3, so among equal scores the earlier record keeps the better
    // place.
    EXPECT_EQ(list[1].money, 1);
    EXPECT_EQ(list[2].money, 3);
}

// An empty slot read from a file may hold any bytes behind its valid flag of 0; a merge leaves
// every slot after the kept records all zero, as before.
TEST(ResultRanking, TheSlotsAfterTheKeptRecordsEndUpAllZero) {
    CResultRanking ranking;
    CResultRanking::List& list = ranking.getList(CResultRanking::kScoreList);
    list[0] = result(30);
    // 99 beats both real scores, so it would come first if a slot were judged by its score and not
    // by its valid flag.
    list[1] = result(99);
    list[1].valid = 0; // an empty slot with leftovers
    // Slot 6 was never valid and lies beyond the two kept records, so its leftover has to be wiped
    // as well.
    list[6].money = 12;
    ranking.addToScoreList(result(40));
    EXPECT_EQ(scores(list), (std::vector<int32_t>{40, 30, -1, -1, -1, -1, -1, -1}));
    const std::vector<uint8_t> zeros(sizeof(CResultInfo), 0);
    for (size_t i = 2; i < CResultRanking::kListLength; ++i) {
        EXPECT_EQ(std::memcmp(&list[i], zeros.data(), zeros.size()), 0) << "slot " << i;
    }
}

// Each ranking owns its tables: a copy stands apart from its original, a moved ranking's
// records go with it.
TEST(ResultRanking, CopiesStandApartAndMovesCarryTheRecords) {
    CResultRanking original;
    original.addToScoreList(result(10));
    original.getHeader()[5] = 7;
    CResultRanking copy(original);
    copy.addToScoreList(result(20));
    CResultRanking assigned;
    assigned = original;
    // The header is changed only after both copies were taken; a table shared with the original
    // would now show 8 in them.
    original.getHeader()[5] = 8;
    EXPECT_EQ(scores(copy.getList(CResultRanking::kScoreList))[0], 20);
    EXPECT_EQ(scores(original.getList(CResultRanking::kScoreList))[0], 10);
    EXPECT_EQ(copy.getHeader()[5], 7);
    EXPECT_EQ(assigned.getHeader()[5], 7);

    // From here on the copy is not read again, since its records have gone to the new ranking.
    CResultRanking moved(std::move(copy));
    EXPECT_EQ(scores(moved.getList(CResultRanking::kScoreList)).front(), 20);
    assigned = std::move(moved);
    EXPECT_EQ(scores(assigned.getList(CResultRanking::kScoreList)).front(), 20);
    // The 7 was copied from the original before its change and came along through both moves, so
    // the header travels with the lists.
    EXPECT_EQ(assigned.getHeader()[5], 7);
}

TEST(ResultRanking, StoresTheHeaderThenTheThreeListsAsRawBytesAndReadsThemBack) {
    auto ranking = std::make_unique<CResultRanking>();
    ranking->getHeader()[0] = 0xA5;
    ranking->getHeader()[127] = 0x5A;
    ranking->addToScoreList(result(12));
    // Written straight into the last slot of the last list, so the image is checked close to its
    // far end.
    ranking->getList(CResultRanking::kExtraList)[7] = result(3);

    Tavrin::Serialization::TvSerializer serializer;
    ranking->serialize(serializer);
    const std::vector<uint8_t>& bytes = serializer.getBuffer();
    // That is 128 header bytes and 24 records of 9800 bytes, 235328 in total. Any change to the
    // size of CResultInfo breaks this.
    ASSERT_EQ(bytes.size(), 128u + 3u * 8u * 9800u);
    EXPECT_EQ(bytes[0], 0xA5);
    EXPECT_EQ(bytes[127], 0x5A);
    EXPECT_EQ(bytes[128], 1) << "score list, slot 0: valid";
    // The score sits four bytes into the record, and its lowest byte comes first, so 12 shows up
    // in this one byte.
    EXPECT_EQ(bytes[128 + 4], 12);
    // One list takes 8 * 9800 = 78400 bytes, so this valid flag lies at 128 + 156800 + 68600 =
    // 225528.
    EXPECT_EQ(bytes[128 + 2 * 78400 + 7 * 9800], 1) << "list 2, slot 7";

    serializer.setMode(false);
    auto copy = std::make_unique<CResultRanking>();
    copy->serialize(serializer);
    EXPECT_FALSE(serializer.hasFailed());
    // Field by field: the object itself also holds its vtable pointer, which is no part of the image.
    EXPECT_EQ(copy->getHeader(), ranking->getHeader());
    for (uint32_t list = 0; list < CResultRanking::kListCount; ++list) {
        EXPECT_EQ(std::memcmp(copy->getList(list).data(), ranking->getList(list).data(),
                              sizeof(CResultRanking::List)),
                  0)
            << list;
    }

    // A short image fails and leaves a zeroed ranking rather than a partly read one.
    serializer.getBuffer().resize(1000);
    // Setting the read mode again starts the next read at the front of the shortened buffer.
    serializer.setMode(false);
    auto truncated = std::make_unique<CResultRanking>();
    truncated->serialize(serializer);
    EXPECT_TRUE(serializer.hasFailed());
    // The 1000 bytes still hold the header and the start of slot 0, whose valid byte at 128 is 1.
    // A partly read ranking would therefore show this slot as valid.
    EXPECT_FALSE(truncated->getList(CResultRanking::kScoreList)[0].isValid());
}

TEST(ResultRanking, TheGameDataCreatesARankingOnTheFirstResultOfAPath) {
    CGameDataManager data;
    EXPECT_EQ(data.getScoreAttackRankingList(u"Dungeon/T01/001.lua"), nullptr);
    EXPECT_EQ(data.getRankingHeader(u"Dungeon/T01/001.lua"), nullptr);
    // The first result creates the whole ranking, so the time and extra lists exist too, although
    // only the score list received the record.
    data.addResultToRanking(result(33), u"Dungeon/T01/001.lua");
    CResultRanking::List* list = data.getScoreAttackRankingList(u"Dungeon/T01/001.lua");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(scores(*list), (std::vector<int32_t>{33, -1, -1, -1, -1, -1, -1, -1}));
    ASSERT_NE(data.getTimeAttackRankingList(u"Dungeon/T01/001.lua"), nullptr);
    ASSERT_NE(data.getExtraRankingList(u"Dungeon/T01/001.lua"), nullptr);
}

TEST(ResultRanking, DefaultRankingsGiveEveryBuiltInPathEmptySlots) {
    CGameDataManager data;
    data.createDefaultRankings();
    for (const CBuiltInDungeon& dungeon : kBuiltInDungeons) {
        const CResultRanking::List* list = data.getScoreAttackRankingList(dungeon.path);
        // Unlike an unknown path, which gives null, a built-in path has a list right away, with
        // eight empty slots.
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(scores(*list), std::vector<int32_t>(8, -1));
    }
}

} // namespace
} // namespace Fenmoor::Test
