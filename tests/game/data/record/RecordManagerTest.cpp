/*
 * Checks the record table's rows, the manager's unlock bitmap and the ring queue that holds ids
 * waiting for a notice. The manager tests build bitmaps with flagsWith, load them through
 * setUnlockFlags and let enqueueNewlyUnlocked compare them with an earlier bitmap, after which
 * drain reads the result and leaves the queue empty. Each of those tests makes its own manager, so
 * no unlock state passes from one to the next.
 */
#include "game/data/record/RecordManager.h"
#include "game/data/record/RecordTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Fenmoor::Record::Test {
namespace {

// Record id lives in bit id % 8 of byte id / 8, lowest bit first: id 150 is bit 6 of byte 18, mask
// 0x40. The ids must lie inside the bitmap, since the index is not checked here.
UnlockFlags flagsWith(std::initializer_list<uint32_t> ids) {
    UnlockFlags flags{};
    for (uint32_t id : ids) {
        flags[id / 8] |= static_cast<uint8_t>(1u << (id % 8));
    }
    return flags;
}

// Pops until the queue reports it is empty, so the result keeps queue order and a second call
// would return nothing.
std::vector<uint32_t> drain(CRecordNoticeQueue& queue) {
    std::vector<uint32_t> ids;
    uint32_t id = 0;
    while (queue.pop(id)) {
        ids.push_back(id);
    }
    return ids;
}

// The table's shape: each record's unlock type and condition family as the game's events
// would test them, the two categories and the hidden rows.
TEST(RecordTable, RowsHaveTheirTypesCategoriesAndHiddenCount) {
    const auto& table = getRecordTable();
    auto typeOf = [&](uint32_t id) { return table[id].type; };
    // These groups and the loops below must together name each id from 0 to 150; the covered set
    // checks that at the end.
    std::vector<std::pair<UnlockType, std::vector<uint32_t>>> expected = {
        {UnlockType::OnEnterTurn, {0, 122}},
        {UnlockType::Result, {1, 2, 4, 7}},
        {UnlockType::LevelUp, {3}},
        {UnlockType::UseItem, {81, 82, 83}},
        {UnlockType::ChangeFloor, {127}},
        {UnlockType::ItemBlend, {86}},
        {UnlockType::Script, {5, 6, 85, 87, 123, 124, 125, 126, 128, 129, 130, 131, 132, 150}},
    };
    for (uint32_t id = 8; id <= 70; ++id) {
        expected.push_back({UnlockType::LevelUp, {id}});
    }
    for (uint32_t id = 88; id <= 107; ++id) {
        expected.push_back({UnlockType::Result, {id}});
        EXPECT_EQ(table[id].condition, RecordCondition::CauseOfDeath);
        // The argument is the offset in the run: record 88 expects 0 and record 107 expects 19.
        EXPECT_EQ(table[id].argument, static_cast<int32_t>(id - 88));
    }
    for (uint32_t id = 108; id <= 121; ++id) {
        expected.push_back({UnlockType::Script, {id}});
    }
    for (uint32_t id = 133; id <= 149; ++id) {
        expected.push_back({UnlockType::MonsterHouse, {id}});
        EXPECT_EQ(table[id].argument, static_cast<int32_t>(id)) << "a house answers to its record's id";
    }
    // Indexed by id - 71, so record 71 expects 8 and record 80 expects 13.
    const int32_t collected[] = {8, 10, 3, 2, 1, 4, 5, 6, 15, 13};
    for (uint32_t id = 71; id <= 80; ++id) {
        expected.push_back({UnlockType::TakeItem, {id}});
        EXPECT_EQ(table[id].argument, collected[id - 71]);
    }
    expected.push_back({UnlockType::TakeItem, {84}});
    EXPECT_EQ(table[84].argument, 0);

    std::set<uint32_t> covered;
    for (const auto& [type, ids] : expected) {
        for (uint32_t id : ids) {
            EXPECT_EQ(typeOf(id), type) << "record " << id;
            covered.insert(id);
        }
    }
    // A forgotten id leaves the set one short. An id listed twice does not show in this count, but
    // under two different types one of the type checks above fails.
    EXPECT_EQ(covered.size(), kRecordCount);

    int category1 = 0;
    int hidden = 0;
    std::set<std::string> identifiers;
    std::set<std::u16string> names;
    for (const RecordDefinition& row : table) {
        category1 += row.category == 1 ? 1 : 0;
        EXPECT_TRUE(row.category == 1 || row.category == 2);
        hidden += row.hidden ? 1 : 0;
        identifiers.insert(row.identifier);
        names.insert(row.name);
    }
    EXPECT_EQ(category1, 108);
    EXPECT_EQ(hidden, 75);
    // Sets drop duplicates, so a full count means that no two rows share an identifier or a name.
    EXPECT_EQ(identifiers.size(), kRecordCount);
    EXPECT_EQ(names.size(), kRecordCount);
}

TEST(RecordTable, UnlockAndCauseOfDeathTypes) {
    EXPECT_EQ(std::string(getUnlockTypeNames()[0]), "OnEnterTurn");
    EXPECT_EQ(std::string(getUnlockTypeNames()[7]), "OnDead");
    EXPECT_EQ(std::string(getUnlockTypeNames()[10]), "Max");
    std::set<std::string> causes(getCauseOfDeathTypes().begin(), getCauseOfDeathTypes().end());
    EXPECT_EQ(causes.size(), kCauseOfDeathCount);
}

TEST(RecordManager, StartsWithNothingUnlockedAndAnEmptyQueue) {
    RecordManager manager;
    UnlockFlags flags;
    // Filled with ones first, so that a getter that leaves its argument untouched fails the test.
    flags.fill(0xFF);
    manager.getUnlockFlags(flags);
    EXPECT_EQ(flags, UnlockFlags{});
    EXPECT_EQ(manager.numUnlock(), 0u);
    EXPECT_TRUE(manager.getNoticeQueue().isEmpty());
    EXPECT_EQ(manager.getCauseOfDeathBits(), 0u);
}

TEST(RecordManager, NumUnlockCountsEveryBitAndIsUnlockReadsBitIOfByteIOver8) {
    RecordManager manager;
    // Ids 0 and 7 are the two ends of byte 0 and 150 is the last record; 1 and 8 below are clear
    // neighbours that a wrong shift would hit.
    manager.setUnlockFlags(flagsWith({0, 7, 150}));
    EXPECT_EQ(manager.numUnlock(), 3u);
    EXPECT_TRUE(manager.isUnlock(0));
    EXPECT_TRUE(manager.isUnlock(7));
    EXPECT_TRUE(manager.isUnlock(150));
    EXPECT_FALSE(manager.isUnlock(1));
    EXPECT_FALSE(manager.isUnlock(8));

    UnlockFlags flags{};
    flags[0] = 0x81;  // records 0 and 7
    flags[95] = 0xFF; // bits beyond the records still count
    manager.setUnlockFlags(flags);
    // Two bits from byte 0 and eight from byte 95.
    EXPECT_EQ(manager.numUnlock(), 10u);
    UnlockFlags copy{};
    manager.getUnlockFlags(copy);
    EXPECT_EQ(copy, flags);
}

TEST(RecordManager, IsUnlockOutsideTheRecordsIsFalse) {
    RecordManager manager;
    UnlockFlags all;
    all.fill(0xFF);
    manager.setUnlockFlags(all);
    // With all bits set, only a range check can give false. 151 is the first id past the records,
    // 767 is the top bit of byte 95, and 1 << 40 would turn into 0 if it were cut to 32 bits.
    for (int64_t id : {int64_t{-1}, int64_t{151}, int64_t{767}, int64_t{1} << 40}) {
        EXPECT_FALSE(manager.isUnlock(id)) << id;
    }
}

TEST(RecordManager, EnqueueNewlyUnlockedQueuesOnlyRecordsSetSinceThePreviousSetInIdOrder) {
    RecordManager manager;
    manager.setUnlockFlags(flagsWith({3, 5, 9}));
    manager.enqueueNewlyUnlocked(flagsWith({3, 5, 9}));
    EXPECT_TRUE(manager.getNoticeQueue().isEmpty());

    manager.setUnlockFlags(flagsWith({3, 5}));
    manager.enqueueNewlyUnlocked(UnlockFlags{});
    EXPECT_EQ(drain(manager.getNoticeQueue()), (std::vector<uint32_t>{3, 5}));

    // A record cleared since the previous set is not news, and the queue is emptied first.
    manager.getNoticeQueue().push(140);
    // Against the previous {9, 20}, 9 is in both sets and 20 is gone, which leaves 1 and 150; the
    // 140 pushed by hand must vanish.
    manager.setUnlockFlags(flagsWith({1, 9, 150}));
    manager.enqueueNewlyUnlocked(flagsWith({9, 20}));
    EXPECT_EQ(drain(manager.getNoticeQueue()), (std::vector<uint32_t>{1, 150}));
}

TEST(RecordManager, UnlockHasNoEffect) {
    RecordManager manager;
    for (int32_t type = 0; type <= 10; ++type) {
        manager.unlock(type, nullptr);
    }
    EXPECT_EQ(manager.numUnlock(), 0u);
    EXPECT_TRUE(manager.getNoticeQueue().isEmpty());
}

TEST(RecordNoticeQueue, HoldsAtMost255IdsAndWrapsAround) {
    CRecordNoticeQueue queue;
    for (uint32_t i = 0; i < 255; ++i) {
        ASSERT_TRUE(queue.push(i));
    }
    EXPECT_TRUE(queue.isFull());
    // A refused push must leave the contents alone, which the pops below confirm.
    EXPECT_FALSE(queue.push(999));
    uint32_t id = 0;
    for (uint32_t i = 0; i < 200; ++i) {
        ASSERT_TRUE(queue.pop(id));
        EXPECT_EQ(id, i);
    }
    // 55 ids (200 to 254) are still queued; 100 more make 155, running from 200 to 1099.
    for (uint32_t i = 0; i < 100; ++i) {
        ASSERT_TRUE(queue.push(1000 + i));
    }
    EXPECT_LT(queue.getTail(), queue.getHead()); // wrapped
    std::vector<uint32_t> rest = drain(queue);
    ASSERT_EQ(rest.size(), 155u);
    EXPECT_EQ(rest.front(), 200u);
    EXPECT_EQ(rest.back(), 1099u);
    EXPECT_FALSE(queue.pop(id));
}

} // namespace
} // namespace Fenmoor::Record::Test
