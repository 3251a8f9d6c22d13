#pragma once

#include "game/core/manager/GameManager.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Fenmoor::Item {
class CItemFactory;
}

namespace Fenmoor::Autocomp {

using CWordTree = CGameManager::CWordTree;

// Inserts a word under its reading; the value is one unit telling its origin,
// (category << 8) | (word index & 0xFF), followed by the display text. False when the
// reading is already in the tree (its first value stays).
bool insertWord(CWordTree& tree, int32_t category, uint32_t wordIndex, const std::u16string& reading,
                const std::u16string& display);

// The words of one item: its type from the factory, its index in that type's catalog list.
// An item of another type, or missing from its list, inserts nothing.
void insert(CWordTree& tree, const Item::CItemFactory& factory, uint32_t itemID);
// The words of every item whose collection flag is set, category after category. Nothing is
// removed: readings already in the tree stay.
void rebuild(CWordTree& tree, const IGameData& gameData);

// The words of one game only: the tree is emptied first, then rebuilt (a loaded game keeps
// none of the words of the game played before it).
void reload(CWordTree& tree, const IGameData& gameData);

// The same on the game manager's tree, factory and game data; nothing without them.
void insert(uint32_t itemID);
void rebuild();
void reload();

// The display texts of the words whose reading starts with the prefix and whose origin is
// the category, in the tree's order; empty for a category outside 0 to 255.
std::vector<std::u16string> searchPrefix(const CWordTree& tree, const std::u16string& prefix,
                                         int32_t category);

} // namespace Fenmoor::Autocomp
