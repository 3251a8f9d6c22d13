/*
 * Fills and queries the prefix tree that completes item names from their readings. Words enter for
 * one item through insert or in bulk through rebuild, and both end in insertWord, which packs the
 * category into the first unit of the stored value. searchPrefix reads that unit back to filter by
 * category and then strips it, so the two must agree on the layout.
 */
#include "game/item/Autocomp.h"

#include "game/item/AutocompWords.h"
#include "game/item/ItemCatalog.h"
#include "game/item/ItemFactory.h"

#include <algorithm>

namespace Fenmoor::Autocomp {

namespace {

bool hasWords(int32_t category) {
    return std::find(std::begin(kWordCategories), std::end(kWordCategories), category) !=
           std::end(kWordCategories);
}

void insertItemWords(CWordTree& tree, int32_t category, size_t index) {
    const std::span<const CWord> words = getWords(category, index);
    for (size_t j = 0; j < words.size(); ++j) {
        // A reading another item already brought is refused by the tree; the first one stays.
        insertWord(tree, category, static_cast<uint32_t>(j), words[j].reading, words[j].display);
    }
}

} // namespace

bool insertWord(CWordTree& tree, int32_t category, uint32_t wordIndex, const std::u16string& reading,
                const std::u16string& display) {
    // Category 4 with word index 2 gives the unit 0x0402. A word index over 255 keeps only its low
    // byte, so it cannot spill into the category.
    std::u16string value(1,
                         static_cast<char16_t>((static_cast<uint32_t>(category) << 8) | (wordIndex & 0xFFu)));
    value += display;
    return tree.insert(reading, std::move(value));
}

void insert(CWordTree& tree, const Item::CItemFactory& factory, uint32_t itemID) {
    int32_t category = factory.getItemType(itemID);
    if (!hasWords(category)) {
        return;
    }
    const int32_t index = Item::getCatalogIndex(itemID, category);
    // Rejected before the cast to size_t, which would turn a negative index into a huge one.
    if (index == Item::kNotInCatalog || index < 0) {
        return;
    }
    insertItemWords(tree, category, static_cast<size_t>(index));
}

void rebuild(CWordTree& tree, const IGameData& gameData) {
    // The first value of a reading stays, so this order decides which category owns a reading that
    // two of them share.
    for (int32_t category : kWordCategories) {
        const std::span<const uint8_t> flags = gameData.getCollectionFlags(category);
        // The flags and the word list come from different sources, so the shorter one sets the
        // limit.
        const size_t count = std::min(flags.size(), getWordItemCount(category));
        for (size_t i = 0; i < count; ++i) {
            if (flags[i] != 0) {
                insertItemWords(tree, category, i);
            }
        }
    }
}

void reload(CWordTree& tree, const IGameData& gameData) {
    tree.clear();
    rebuild(tree, gameData);
}

void insert(uint32_t itemID) {
    CGameManager* game = CGameManager::getInstance();
    if (const Item::CItemFactory* factory = game->getItemFactory()) {
        insert(*game->getRadixTree(), *factory, itemID);
    }
}

void rebuild() {
    CGameManager* game = CGameManager::getInstance();
    if (const IGameData* data = game->getGameData()) {
        rebuild(*game->getRadixTree(), *data);
    }
}

void reload() {
    CGameManager* game = CGameManager::getInstance();
    if (const IGameData* data = game->getGameData()) {
        reload(*game->getRadixTree(), *data);
    }
}

std::vector<std::u16string> searchPrefix(const CWordTree& tree, const std::u16string& prefix,
                                         int32_t category) {
    std::vector<std::u16string> kept;
    if (category < 0 || category > 0xFF) {
        return kept;
    }
    for (const std::u16string& value : tree.findByPrefix(prefix)) {
        // The empty test matters for category 0: an empty value would read as unit 0, match, and
        // make substr(1) throw.
        if (!value.empty() && (value[0] >> 8) == category) {
            kept.push_back(value.substr(1));
        }
    }
    return kept;
}

} // namespace Fenmoor::Autocomp
