/*
 * Checks the completion words of items: first the fixed word lists against the item catalog, then
 * the prefix tree that learns them. A word is stored under its reading, and its value is one
 * origin unit followed by the display text; a search filters on the category in that unit and
 * returns the text alone. Words enter the tree singly, by item ID through a factory's definition,
 * or in bulk from a game's collection flags. The trees are local to their tests except in the last
 * one, which uses the game manager's and must leave it as it found it.
 */
#include "game/item/Autocomp.h"
#include "game/item/AutocompWords.h"
#include "game/item/ItemCatalog.h"
#include "game/item/ItemFactory.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <vector>

namespace {

using namespace Fenmoor;
using Values = std::vector<std::u16string>;

struct CategoryCounts {
    int32_t category;
    size_t items;
    size_t words;
    size_t mostWords;
};

TEST(AutocompWords, EveryCategoryHasItsCountsAndTheCatalogNames) {
    constexpr CategoryCounts kCounts[] = {
        {3, 22, 24, 2}, {4, 25, 73, 4}, {5, 17, 19, 2}, {6, 34, 69, 3}, {10, 57, 95, 3},
    };
    // Declared outside the loop, so a reading must be unique across the categories as well as
    // within one. The tree refuses a reading it already holds, so the second item to share one
    // would lose that word.
    std::set<std::u16string> readings;
    for (const CategoryCounts& expected : kCounts) {
        SCOPED_TRACE(expected.category);
        // Both sizes are asserted before the inner loop because position i indexes the word lists
        // and the catalog IDs in parallel; a shorter ID list would be read past its end.
        ASSERT_EQ(Autocomp::getWordItemCount(expected.category), expected.items);
        ASSERT_EQ(Item::getCatalogItemIDs(expected.category).size(), expected.items);
        size_t words = 0;
        size_t most = 0;
        for (size_t i = 0; i < expected.items; ++i) {
            const auto list = Autocomp::getWords(expected.category, i);
            const uint32_t id = Item::getCatalogItemIDs(expected.category)[i];
            EXPECT_FALSE(list.empty()) << id;
            for (const Autocomp::CWord& word : list) {
                EXPECT_EQ(std::u16string(word.display),
                          std::u16string(Item::getCatalogItemName(id, expected.category)));
                EXPECT_TRUE(readings.insert(word.reading).second) << "a reading is shared";
            }
            words += list.size();
            most = std::max(most, list.size());
        }
        EXPECT_EQ(words, expected.words);
        EXPECT_EQ(most, expected.mostWords);
        // One past the last item gives an empty list.
        EXPECT_TRUE(Autocomp::getWords(expected.category, expected.items).empty());
    }
    EXPECT_EQ(Autocomp::getWordItemCount(1), 0u);
}

// Game data with collection flags of its own.
class CollectedItems : public IGameData {
public:
    uint32_t createUniqueID() override { return 0; }
    std::shared_ptr<Actor::CActor> getPlayer() const override { return nullptr; }
    const std::u16string& getImitatorName() const override { return m_name; }
    // The span borrows the vector in m_flags, so it holds only while that entry is left unchanged.
    // A type with no entry gives an empty span, which counts as nothing collected.
    std::span<const uint8_t> getCollectionFlags(int32_t itemType) const override {
        auto found = m_flags.find(itemType);
        return found == m_flags.end() ? std::span<const uint8_t>() : std::span<const uint8_t>(found->second);
    }

    // Keyed by item type; each vector has one byte per item, at the item's position in the catalog
    // list of that type.
    std::map<int32_t, std::vector<uint8_t>> m_flags;
    std::u16string m_name;
};

TEST(Autocomp, AWordsValueTellsItsOriginBeforeTheText) {
    Autocomp::CWordTree tree;
    EXPECT_TRUE(Autocomp::insertWord(tree, 4, 0x102, u"ほのお", u"炎のカード"));
    // The origin unit is the category in the high byte and the index in the low byte: category 4
    // and index 0x102 give 0x0402.
    EXPECT_EQ(tree.findByPrefix(u"ほ"), (Values{std::u16string(1, char16_t(0x0402)) + u"炎のカード"}))
        << "only the low byte of the word index is kept";
    // The reading is taken, so the insert is refused even though the category and the text differ.
    EXPECT_FALSE(Autocomp::insertWord(tree, 6, 0, u"ほのお", u"other"));
}

TEST(Autocomp, SearchKeepsTheCategoryAndDropsTheOriginUnit) {
    Autocomp::CWordTree tree;
    Autocomp::insertWord(tree, 4, 0, u"ほしのかーど", u"星のカード");
    Autocomp::insertWord(tree, 10, 0, u"ほしくずのつゆ", u"星屑の露");
    Autocomp::insertWord(tree, 4, 1, u"ほし", u"星のカード");
    // Two readings of one item both match, and the equal texts are not merged.
    EXPECT_EQ(Autocomp::searchPrefix(tree, u"ほし", 4), (Values{u"星のカード", u"星のカード"}));
    EXPECT_EQ(Autocomp::searchPrefix(tree, u"ほし", 10), (Values{u"星屑の露"}));
    EXPECT_EQ(Autocomp::searchPrefix(tree, u"", 10), (Values{u"星屑の露"}))
        << "an empty prefix: the whole category";
    EXPECT_TRUE(Autocomp::searchPrefix(tree, u"ほし", 6).empty());
    // 260 and, below, -252 both have 4 as their low byte. Cut to a byte they would match the two
    // words of category 4, so the range has to be checked first.
    EXPECT_TRUE(Autocomp::searchPrefix(tree, u"ほし", 4 + 256).empty()) << "outside 0..255";
    EXPECT_TRUE(Autocomp::searchPrefix(tree, u"ほし", -252).empty());
    EXPECT_TRUE(Autocomp::searchPrefix(tree, u"か", 4).empty());
}

TEST(Autocomp, InsertTakesTheTypeFromTheDefinitionAndTheIndexFromTheCatalog) {
    Item::CItemFactory factory;
    factory.addItemInfo({228, u"Item/Card/", 4, 0});
    factory.addItemInfo({110011, u"Item/Weapon/", 2, 0});
    factory.addItemInfo({229, u"Item/Card/", 4, 0}); // not in the card list
    // The definition's type picks the list to search, so 700 is looked for in category 10 and not
    // found. The last test defines the same ID with type 3, and there it adds a word.
    factory.addItemInfo({700, u"Item/Tag/", 10, 0}); // a tag ID defined as a drug
    Autocomp::CWordTree tree;

    Autocomp::insert(tree, factory, 110011);
    Autocomp::insert(tree, factory, 229);
    Autocomp::insert(tree, factory, 700);
    Autocomp::insert(tree, factory, 999); // no definition
    EXPECT_EQ(tree.getWordCount(), 0u);

    Autocomp::insert(tree, factory, 228);
    EXPECT_EQ(tree.getWordCount(), 4u);
    EXPECT_EQ(Autocomp::searchPrefix(tree, u"しろ", 4), (Values{u"白紙のカード"}));
    // Read from the tree directly, since searchPrefix would strip the origin unit.
    const Values all = tree.findByPrefix(u"かーど");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0][0], char16_t(0x0402)) << "the third word of category 4";
    Autocomp::insert(tree, factory, 228);
    EXPECT_EQ(tree.getWordCount(), 4u) << "the same item twice adds nothing";
}

TEST(Autocomp, RebuildAddsTheCollectedItemsAndKeepsWhatIsThere) {
    CollectedItems data;
    data.m_flags[3] = std::vector<uint8_t>(22, 0);
    data.m_flags[3][21] = 1; // 白紙の札: two words
    data.m_flags[10] = std::vector<uint8_t>(57, 0);
    data.m_flags[10][0] = 2;                      // any value but zero counts
    data.m_flags[1] = std::vector<uint8_t>(5, 1); // shields have no words
    Autocomp::CWordTree tree;
    Autocomp::insertWord(tree, 6, 0, u"きのこ", u"kept");

    Autocomp::rebuild(tree, data);
    // One word kept, two from the last item of category 3 and two from the first of category 10;
    // the flags of category 1 add none.
    EXPECT_EQ(tree.getWordCount(), 5u);
    EXPECT_EQ(Autocomp::searchPrefix(tree, u"ふだ", 3), (Values{u"白紙の札"}));
    EXPECT_EQ(Autocomp::searchPrefix(tree, u"かいふく", 10), (Values{u"回復薬", u"回復薬"}));
    EXPECT_EQ(Autocomp::searchPrefix(tree, u"きのこ", 6), (Values{u"kept"}));

    Autocomp::rebuild(tree, data);
    EXPECT_EQ(tree.getWordCount(), 5u);
    // Empty flags remove nothing: rebuild only adds. Dropping old words is left to reload.
    Autocomp::rebuild(tree, CollectedItems());
    EXPECT_EQ(tree.getWordCount(), 5u);
}

TEST(Autocomp, ReloadKeepsOnlyTheWordsOfTheLoadedGame) {
    Autocomp::CWordTree tree;
    Autocomp::insertWord(tree, 10, 0, u"かいふくやく", u"回復薬"); // a word of the game before
    CollectedItems loaded;
    loaded.m_flags[5] = std::vector<uint8_t>(17, 0);
    loaded.m_flags[5][0] = 1;
    Autocomp::reload(tree, loaded);
    EXPECT_TRUE(Autocomp::searchPrefix(tree, u"かい", 10).empty());
    EXPECT_EQ(Autocomp::searchPrefix(tree, u"ほぞん", 5), (Values{u"保存の壺"}));
    EXPECT_EQ(tree.getWordCount(), 1u);
}

TEST(Autocomp, TheGameManagersTreeLearnsOnlyWithAFactory) {
    CGameManager* game = CGameManager::getInstance();
    // The manager's tree lives as long as the process: the test starts and leaves it empty, so
    // that a run before it (this test repeated) has not taught it the word already.
    game->getRadixTree()->clear();
    // Relies on the manager having no factory at this point; without one the call leaves the tree
    // alone.
    Autocomp::insert(700);
    EXPECT_EQ(game->getRadixTree()->getWordCount(), 0u);
    auto factory = std::make_shared<Item::CItemFactory>();
    factory->addItemInfo({700, u"Item/Tag/", 3, 0});
    game->setItemFactory(factory);
    Autocomp::insert(700);
    // The manager outlives the test, so the factory is taken out again; a repeated run would
    // otherwise learn the word at the first insert.
    game->setItemFactory(nullptr);
    EXPECT_EQ(game->getRadixTree()->getWordCount(), 1u);
    game->getRadixTree()->clear();
}

} // namespace
