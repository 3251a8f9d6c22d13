/*
 * Pins down the recipe tables, the item catalog and the ability names. A checksum guards the raw
 * table data, and a parameterized suite drives product and catalog lookups from one list of cases.
 * The remaining tests cover the recipe flag area, the index lookups and the name lookups,
 * including what they return for unknown IDs.
 */
#include "engine/system/Text.h"
#include "game/data/game/GameDataManager.h"
#include "game/item/AbilityName.h"
#include "game/item/ItemCatalog.h"
#include "game/item/RecipeInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>

namespace Fenmoor::Item::Test {
namespace {

// Counts set flags over the whole area, 0 to 511, so a test can show that a call set its expected
// flag and no other.
int countRecipeFlags(const IGameData& gameData) {
    int count = 0;
    for (uint32_t i = 0; i < 512; ++i) {
        count += gameData.getRecipeFlag(i) ? 1 : 0;
    }
    return count;
}

// FNV-1a over the transcribed recipe rows, product list and catalog ID lists: any slip in a
// later edit of those tables changes it.
TEST(RecipeTables, TranscribedTablesMatchTheirChecksum) {
    uint32_t hash = 0x811C9DC5u;
    // Feeds a value in low byte first by shifting, so the hash is the same whatever the machine's
    // byte order.
    const auto word = [&hash](uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (value >> (8 * i)) & 0xFFu;
            hash *= 0x01000193u;
        }
    };
    ASSERT_EQ(getRecipeInfoList().size(), 90u);
    for (const CRecipeInfo& info : getRecipeInfoList()) {
        ASSERT_GE(info.pairCount, 1) << info.productID;
        // The product and pair count go in before the pairs, so moving a pair from one row to the
        // next changes the hash even though the pairs keep their order.
        word(info.productID);
        word(static_cast<uint32_t>(info.pairCount));
        for (int32_t j = 0; j < info.pairCount; ++j) {
            word(info.pairs[j]);
        }
    }
    ASSERT_EQ(getProductItemIDList().size(), 60u);
    for (const uint16_t id : getProductItemIDList()) {
        word(id);
    }
    size_t catalogSize = 0;
    for (const int32_t category : getCatalogCategories()) {
        const auto ids = getCatalogItemIDs(category);
        catalogSize += ids.size();
        word(static_cast<uint32_t>(category));
        word(static_cast<uint32_t>(ids.size()));
        for (const uint32_t id : ids) {
            word(id);
        }
    }
    EXPECT_EQ(catalogSize, 441u);
    EXPECT_EQ(hash, 0x0F244D2Cu);
}

// One row type serves both lookups, and kind decides how the numbers are read. Product rows hold
// two ingredients and a product ID; catalog rows hold an item, a starting category and an index.
struct LookupCase {
    const char* name;
    enum Kind { Product, Catalog } kind;
    uint32_t first;  // item ID
    uint32_t second; // second ingredient, or the category asked with
    int64_t expected;
    int32_t expectedCategoryOrFlag; // the category after the call, or the flag set (-1 none)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LookupCase.
void PrintTo(const LookupCase& c, std::ostream* out) {
    *out << c.name;
}

class ProductAndCatalogLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(ProductAndCatalogLookup, GivesTheTableEntry) {
    const LookupCase& c = GetParam();
    if (c.kind == LookupCase::Product) {
        // The order of the ingredients must not matter. The flags are new in each pass, so a count
        // of 1 can come only from the call just made.
        for (const bool swapped : {false, true}) {
            CGameDataManager flags;
            const uint32_t product = swapped ? getProductionItemID(c.second, c.first, &flags)
                                             : getProductionItemID(c.first, c.second, &flags);
            EXPECT_EQ(product, static_cast<uint32_t>(c.expected)) << "swapped " << swapped;
            if (c.expectedCategoryOrFlag < 0) {
                EXPECT_EQ(countRecipeFlags(flags), 0);
            } else {
                EXPECT_EQ(countRecipeFlags(flags), 1);
                EXPECT_TRUE(flags.getRecipeFlag(static_cast<uint32_t>(c.expectedCategoryOrFlag)));
            }
        }
        EXPECT_EQ(getProductionItemID(c.first, c.second, nullptr), static_cast<uint32_t>(c.expected))
            << "without game data the product is the same, with no flag to set";
    } else {
        // The lookup takes the category by reference: 0 searches the ranges and receives the
        // category found, while another value restricts the search. Item 110012 asked with 0 gives
        // index 1 and category 2; asked with 1 it misses and leaves 1.
        int32_t category = static_cast<int32_t>(c.second);
        EXPECT_EQ(getCatalogIndex(c.first, category), c.expected);
        EXPECT_EQ(category, c.expectedCategoryOrFlag);
    }
}

constexpr int64_t kMissing = kNotInCatalog;

// The flag is the product's place in the product list: 10501 is at 19, so flag 19 is set, while
// 305 isn't listed and sets none. For the low sixteen bits, 131373 is 2 * 65536 + 301, so it acts
// as 301 and makes 300 with 10506.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductAndCatalogLookup,
    testing::Values(LookupCase{"MaterialsMakeTheirProduct", LookupCase::Product, 10102, 10103, 10501, 19},
                    LookupCase{"SameItemTwice", LookupCase::Product, 300, 300, 301, 1},
                    LookupCase{"FirstRowWinsOverLaterRows", LookupCase::Product, 305, 10105, 300, 0},
                    LookupCase{"LastProductInTheList", LookupCase::Product, 20034, 20018, 20035, 59},
                    LookupCase{"NoRecipeGivesFailedMixture", LookupCase::Product, 100, 400, 20001, -1},
                    LookupCase{"PlaceholderMatchesButSetsNoFlag", LookupCase::Product, 65535, 65535, 305, -1},
                    LookupCase{"OnlyLowSixteenBitsTakePart", LookupCase::Product, 131373, 10506, 300, 0},
                    LookupCase{"WeaponFoundByRange", LookupCase::Catalog, 110012, 0, 1, 2},
                    LookupCase{"WeaponAskedAsShield", LookupCase::Catalog, 110012, 1, kMissing, 1},
                    LookupCase{"GapInsideTagRangeEndsTheSearch", LookupCase::Catalog, 713, 0, kMissing, 0},
                    LookupCase{"CakeByRange", LookupCase::Catalog, 105, 0, 5, 8},
                    LookupCase{"LastAmulet", LookupCase::Catalog, 100361, 0, 33, 6},
                    LookupCase{"SkippedAmulet", LookupCase::Catalog, 100111, 0, kMissing, 0},
                    LookupCase{"HollowBeforeDrugRange", LookupCase::Catalog, 418, 0, 16, 5},
                    LookupCase{"MaterialBeforeDrugRange", LookupCase::Catalog, 10501, 0, 6, 15},
                    LookupCase{"NewspaperBeforeDrugRange", LookupCase::Catalog, 1223, 0, 23, 13},
                    LookupCase{"LastDrug", LookupCase::Catalog, 20035, 0, 56, 10},
                    LookupCase{"DrugAskedDirectly", LookupCase::Catalog, 20001, 10, 22, 10},
                    LookupCase{"LastShieldFamily", LookupCase::Catalog, 120303, 0, 102, 1},
                    LookupCase{"OutsideEveryRange", LookupCase::Catalog, 50, 7, kMissing, 7}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(RecipeTables, GameDataKeepsA512FlagAreaAndIgnoresIndicesPastIt) {
    CGameDataManager gameData;
    gameData.setRecipeFlag(511, true);
    gameData.setRecipeFlag(512, true);
    EXPECT_TRUE(gameData.getRecipeFlag(511));
    EXPECT_FALSE(gameData.getRecipeFlag(512));
    // With 511 cleared, a count of zero also shows that the write to 512 did not wrap round to a
    // lower flag.
    gameData.setRecipeFlag(511, false);
    EXPECT_EQ(countRecipeFlags(gameData), 0);
}

// The two indices count different lists: 10501 has recipe row 28 of 90 but product place 19 of 60.
TEST(RecipeTables, LookupsByProductAndIndex) {
    EXPECT_EQ(findRecipeIndex(10501), 28);
    EXPECT_EQ(findRecipeIndex(20035), 89);
    EXPECT_EQ(findRecipeIndex(322), -1);
    EXPECT_EQ(findProductIndex(10501), 19);
    EXPECT_EQ(findProductIndex(305), -1);
    EXPECT_EQ(findRecipeInfo(65535), nullptr);
    EXPECT_EQ(getRecipeItemName(65535), nullptr);
    const CRecipeInfo* row = findRecipeInfo(10505);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->pairCount, 10);
    // A pair packs two 16-bit item IDs into one word; the last of ten pairs is index 9, here 10504
    // with itself.
    EXPECT_EQ(row->pairs[9], (10504u << 16) | 10504u);
}

TEST(ItemNames, EveryCatalogItemHasItsOwnNameAndDrugsMatchTheirRecipeRows) {
    std::set<std::u16string> names;
    for (const int32_t category : getCatalogCategories()) {
        for (const uint32_t id : getCatalogItemIDs(category)) {
            const char16_t* name = getCatalogItemName(id, category);
            ASSERT_NE(name, nullptr) << id;
            EXPECT_NE(name[0], u'\0') << id;
            names.insert(name);
            // The recipe rows name the same drugs and materials the catalog does.
            if (const char* rowName = getRecipeItemName(id)) {
                EXPECT_EQ(Tavrin::Utility::widen(rowName), name) << id;
            }
        }
    }
    // The catalog holds 441 IDs in total, so a shared name would leave the set smaller.
    EXPECT_EQ(names.size(), 441u);
    for (const CRecipeInfo& info : getRecipeInfoList()) {
        // Starts at 0 for each product because the lookup writes back the category it found, which
        // would restrict the next search.
        int32_t category = 0;
        EXPECT_NE(getCatalogIndex(info.productID, category), kNotInCatalog) << info.productID;
    }
    EXPECT_EQ(getCatalogItemName(713, 0), nullptr);
    EXPECT_EQ(getCatalogItemName(110012, 1), nullptr);
}

TEST(ItemNames, AbilityNamesCoverZeroTo57WithTheFixedOnes) {
    EXPECT_EQ(std::u16string(getAbilityName(0)), u"能力無し");
    EXPECT_EQ(std::u16string(getAbilityName(4)), u"不眠");
    EXPECT_EQ(std::u16string(getAbilityName(16)), u"小食");
    EXPECT_EQ(std::u16string(getAbilityName(22)), u"暴食");
    EXPECT_EQ(std::u16string(getAbilityName(52)), u"老化");
    EXPECT_EQ(std::u16string(getAbilityName(57)), u"安眠");
    std::set<std::u16string> names;
    for (int32_t i = 0; i < 58; ++i) {
        // Stops on null first, since building a string from a null pointer is undefined.
        ASSERT_NE(getAbilityName(i), nullptr) << i;
        names.insert(getAbilityName(i));
    }
    EXPECT_EQ(names.size(), 58u);
    EXPECT_EQ(getAbilityName(-1), nullptr);
    EXPECT_EQ(getAbilityName(58), nullptr);
}

} // namespace
} // namespace Fenmoor::Item::Test
