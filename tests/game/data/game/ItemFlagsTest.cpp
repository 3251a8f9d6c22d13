/*
 * Pins down the per-item flags for collected and used items, and the cut-in flags beside them.
 * Item flags lie in one byte array, type after type, so a type's place depends on the sizes of the
 * types before it and the stored bytes rely on that order. Completeness is asked for per type,
 * with 0 standing for all types. Reading a use flag by item ID also needs the item factory held by
 * the global CGameManager, which the fixture installs and removes.
 */
#include "engine/serialization/Serializer.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/game/ItemCollecFlags.h"
#include "game/data/game/ItemUseFlags.h"
#include "game/item/ItemCatalog.h"
#include "game/item/ItemFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>

namespace Fenmoor::Test {
namespace {

using Item::CItemCollecFlags;
using Item::CItemUseFlags;

TEST(ItemCollecFlags, TheTenTypesLieInTheirOrderAndOtherTypesHaveNoFlags) {
    CItemCollecFlags flags;
    const uint8_t* first = flags.getCategoryFlags(1);
    // Each offset is the sum of the sizes before it: type 1 holds 103 flags, so type 2 starts at
    // 103, and its 120 flags put type 3 at 223.
    const int32_t offsets[][2] = {{1, 0},   {2, 103}, {3, 223},  {4, 245},  {5, 270},
                                  {6, 287}, {8, 321}, {10, 327}, {13, 384}, {15, 408}};
    for (const auto& [type, offset] : offsets) {
        EXPECT_EQ(flags.getCategoryFlags(type) - first, offset) << type;
    }
    for (int32_t type : {0, 7, 9, 11, 12, 14, 16, 18, 19, -1}) {
        EXPECT_EQ(flags.getCategoryFlags(type), nullptr) << type;
        EXPECT_EQ(CItemCollecFlags::getCategorySize(type), 0u) << type;
    }
    // The last type starts at 408, and 408 + 33 gives the full 441 entries.
    EXPECT_EQ(CItemCollecFlags::getCategorySize(15), 33u);
}

TEST(ItemCollecFlags, ATypeIsCompleteOnceEveryIDIsCollectedAndAllTypesNeedAll441) {
    CGameDataManager data;
    for (uint32_t id = 100; id <= 105; ++id) {
        // The check comes before each collect, so type 8 must still read as incomplete with five
        // of its six IDs collected.
        EXPECT_FALSE(data.isAllCollected(8));
        data.collectItem(id, 1);
    }
    EXPECT_TRUE(data.isAllCollected(8));
    EXPECT_FALSE(data.isAllCollected(0));
    EXPECT_TRUE(data.isAllCollected(7)) << "a type without flags misses nothing";

    uint32_t collected = 0;
    for (int32_t type : CItemCollecFlags::kItemTypes) {
        for (uint32_t id : Item::getCatalogItemIDs(type)) {
            // One ID is held back, so a single missing flag has to keep the total incomplete until
            // 11021 is collected below.
            if (type == 15 && id == Item::getCatalogItemIDs(15).back()) {
                continue;
            }
            data.collectItem(id, 1);
            ++collected;
        }
    }
    EXPECT_EQ(collected, CItemCollecFlags::kFlagCount - 1);
    EXPECT_FALSE(data.isAllCollected(0));
    data.collectItem(11021, 1);
    EXPECT_TRUE(data.isAllCollected(0));

    data.collectItem(999999, 1); // in no list: nothing
    data.clearItemCollectFlags();
    EXPECT_FALSE(data.isAllCollected(8));
}

// The use flag an ID answers with is the one of the type its definition gives.
class ItemUseFlagsByDefinition : public ::testing::Test {
protected:
    void SetUp() override {
        auto factory = std::make_shared<Item::CItemFactory>();
        for (const auto& [id, type] :
             {std::pair<uint32_t, int32_t>{700, 3}, {713, 3}, {20035, 10}, {110011, 2}, {701, 2}}) {
            factory->addItemInfo({id, u"Item/X/", type, 0});
        }
        CGameManager::getInstance()->setItemFactory(std::move(factory));
    }
    void TearDown() override { CGameManager::getInstance()->setItemFactory(nullptr); }
};

TEST_F(ItemUseFlagsByDefinition, UntrackedIDsReadAsUsedAndTrackedOnesOnceUsed) {
    CGameDataManager data;
    EXPECT_TRUE(data.getItemUseFlagByItemID(110011)) << "a weapon's use is not tracked";
    EXPECT_TRUE(data.getItemUseFlagByItemID(713)) << "a gap in a tracked list";
    EXPECT_TRUE(data.getItemUseFlagByItemID(701)) << "defined as a weapon: its type keeps no flag";
    EXPECT_TRUE(data.getItemUseFlagByItemID(702)) << "no definition";
    EXPECT_FALSE(data.getItemUseFlagByItemID(700));
    // 0 is a successful answer here, so a caller has to compare with kNotInCatalog instead of
    // testing for zero.
    EXPECT_EQ(data.useItem(700, 1), 0);
    EXPECT_TRUE(data.getItemUseFlagByItemID(700));
    EXPECT_FALSE(data.getItemUseFlagByItemID(20035));
    EXPECT_EQ(data.useItem(20035, 1), 56);
    EXPECT_TRUE(data.getItemUseFlagByItemID(20035));
    EXPECT_EQ(data.useItem(110011, 1), Item::kNotInCatalog);

    EXPECT_FALSE(data.isAllUsed(4));
    // No definition in the factory has type 4, yet these uses are recorded: useItem does not need
    // a definition, while getItemUseFlagByItemID does.
    for (uint32_t id : Item::getCatalogItemIDs(4)) {
        data.useItem(id, 1);
    }
    EXPECT_TRUE(data.isAllUsed(4));
    EXPECT_FALSE(data.isAllUsed(0));

    CGameManager::getInstance()->setItemFactory(nullptr);
    EXPECT_TRUE(CGameDataManager().getItemUseFlagByItemID(700)) << "without definitions no type is tracked";
}

TEST(ItemFlags, BothStoreTheirArraysOneByteAnEntry) {
    CItemCollecFlags collect;
    CItemUseFlags use;
    // 11021 is the last collect entry and 200 the first of type 4, which puts the two set bytes at
    // 440 and 441 + 22 = 463.
    collect.collectItem(11021, 1);
    use.useItem(200, 1);
    Tavrin::Serialization::TvSerializer serializer;
    collect.serialize(serializer);
    use.serialize(serializer);
    ASSERT_EQ(serializer.size(), 441u + 104u);
    EXPECT_EQ(serializer.getBuffer()[440], 1);
    EXPECT_EQ(serializer.getBuffer()[441 + 22], 1) << "type 4 follows type 3's 22 bytes";

    serializer.setMode(false);
    CItemCollecFlags collectCopy;
    CItemUseFlags useCopy;
    // Reading must follow the writing order, since the buffer holds bare flag bytes with nothing
    // to tell the two arrays apart.
    collectCopy.serialize(serializer);
    useCopy.serialize(serializer);
    EXPECT_FALSE(serializer.hasFailed());
    EXPECT_TRUE(std::equal(collect.getAll().begin(), collect.getAll().end(), collectCopy.getAll().begin()));
    EXPECT_TRUE(std::equal(use.getAll().begin(), use.getAll().end(), useCopy.getAll().begin()));
}

TEST(CutInFlags, ACollectedPathReadsTrueAndAnUnknownOneIsAdded) {
    CGameDataManager data;
    data.reset();
    EXPECT_FALSE(data.getCutInFlag(u"CutIn/PLYR.png"));
    data.collectCutIn(u"CutIn/PLYR.png");
    EXPECT_TRUE(data.getCutInFlag(u"CutIn/PLYR.png"));
    EXPECT_FALSE(data.getCutInFlag(u"CutIn/ZZZZ.png"));
    data.collectCutIn(u"CutIn/ZZZZ.png");
    EXPECT_TRUE(data.getCutInFlag(u"CutIn/ZZZZ.png"));
    // The 17 includes ZZZZ.png, because collecting an unknown path adds it to the flags.
    EXPECT_EQ(data.getCutInFlags().size(), 17);
}

} // namespace
} // namespace Fenmoor::Test
