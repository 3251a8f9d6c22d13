/*
 * Checks the two recipe book builders against fixed counts and a few known rows. The blending book
 * takes recipe flags and an item type callback, so the tests vary both and watch the product marks
 * and ingredient names. The item recipe list takes only a switch that decides whether the failed
 * mixture, product 20001, is included.
 */
#include "game/item/RecipeBook.h"

#include "game/data/game/GameDataManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Fenmoor::Item::Test {
namespace {

// Type 0 leaves the category open, and ingredient names still resolve with it, unlike a wrong type
// such as 2.
int32_t noItemType(uint32_t) {
    return 0;
}

TEST(RecipeBook, BlendingBookHas59ProductsWithoutTheFailedMixture) {
    CGameDataManager flags;
    flags.setRecipeFlag(19, true); // 薬草の粉, 10501
    const auto book = buildBlendingRecipes(&flags, noItemType);
    ASSERT_EQ(book.size(), 59u);
    EXPECT_EQ(book.front().productName, "回復薬");
    EXPECT_EQ(book.back().productName, "解き放ちの薬");
    for (const CBlendingRecipe& entry : book) {
        EXPECT_NE(entry.productName, "失敗作");
        EXPECT_EQ(entry.isProduct, entry.productName == "薬草の粉") << entry.productName;
    }
    // Index 19 equals the flag number because the failed mixture, left out here, sits later, at 26
    // in the full list.
    const CBlendingRecipe& powder = book[19];
    ASSERT_EQ(powder.recipes.size(), 1u);
    EXPECT_EQ(powder.recipes[0].first, "赤い草");
    EXPECT_EQ(powder.recipes[0].second, "黄色い草");
}

TEST(RecipeBook, BlendingNamesComeFromTheFactorysItemTypeAndAreEmptyWhenItHasNone) {
    CGameDataManager flags;
    // A factory that files every item under weapons: the catalog finds no drug or material.
    const auto book = buildBlendingRecipes(&flags, [](uint32_t) { return 2; });
    ASSERT_EQ(book.size(), 59u);
    EXPECT_EQ(book[19].recipes[0].first, "");
    EXPECT_EQ(book[19].recipes[0].second, "");
    const auto typed = buildBlendingRecipes(&flags, [](uint32_t id) { return id < 10000 ? 10 : 15; });
    EXPECT_EQ(typed[0].recipes[0].first, "澄んだ水"); // 305
    EXPECT_EQ(typed[0].recipes[0].second, "黒い根");  // 10105
}

TEST(RecipeBook, ItemRecipesListEveryProductUnlessOnlyMakeableOnesAreAsked) {
    const auto all = buildItemRecipes(true);
    ASSERT_EQ(all.size(), 60u);
    const CItemRecipe& failed = all[26];
    EXPECT_EQ(failed.id, 20001u);
    ASSERT_EQ(failed.recipes.size(), 1u);
    EXPECT_EQ(failed.recipes[0].id1, 65535u);
    // The placeholder 65535 has no name, so both pointers are null and must be checked before a
    // string is built from them.
    EXPECT_EQ(failed.recipes[0].name1, nullptr);
    EXPECT_EQ(failed.recipes[0].name2, nullptr);

    const CItemRecipe& first = all[0];
    EXPECT_EQ(std::string(first.name), "回復薬");
    ASSERT_EQ(first.recipes.size(), 5u);
    EXPECT_EQ(first.recipes[4].id1, 305u);
    EXPECT_EQ(std::string(first.recipes[4].name1), "澄んだ水");
    EXPECT_EQ(first.recipes[4].id2, 20001u);
    EXPECT_EQ(std::string(first.recipes[4].name2), "失敗作");

    const auto makeable = buildItemRecipes(false);
    ASSERT_EQ(makeable.size(), 59u);
    for (const CItemRecipe& entry : makeable) {
        EXPECT_NE(entry.id, 20001u);
    }
}

} // namespace
} // namespace Fenmoor::Item::Test
