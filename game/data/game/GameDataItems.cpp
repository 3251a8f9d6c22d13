/*
 * Moves items between the player's inventory, the floor and the storage lists, and sorts such a
 * list. Equipment is set by inventory index, so removal and sorting first note the equipped items
 * as pointers and afterwards look up their new indices. A move takes the item out of its old list
 * before it is added to the new one, with a local shared pointer owning it in between.
 */
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/item/Item.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Fenmoor {

namespace {

// An item moved out of storage is known again, and so is everything inside it.
void clearUnidentified(Item::CItem& item) {
    item.getItemStatus().setUnidentified(false);
    for (const std::shared_ptr<Item::CItem>& child : item.getItemList()) {
        if (child) {
            clearUnidentified(*child);
        }
    }
}

// Storage items are known items that belong to no shop, and so is everything inside them.
void makeStorageItem(Item::CItem& item) {
    item.getItemStatus().setUnidentified(false);
    item.getItemStatus().setShopItemID(Item::CItemStatus::kNoShopItem);
    for (const std::shared_ptr<Item::CItem>& child : item.getItemList()) {
        if (child) {
            makeStorageItem(*child);
        }
    }
}

bool isStorageType(int32_t itemType) {
    return itemType >= 0 && itemType < static_cast<int32_t>(CGameDataManager::kStorageListCount);
}

std::u16string displayName(const Item::CItem& item) {
    return item.getDisplayName(false);
}

} // namespace

CGameDataManager::ItemList* CGameDataManager::getStorageItemList(int32_t itemType) {
    return isStorageType(itemType) ? &m_storage[static_cast<size_t>(itemType)] : nullptr;
}

// Raw pointers that own nothing: they are good only while a list or a local keeps the items alive.
CGameDataManager::CEquipment CGameDataManager::rememberEquipment() const {
    if (!m_pPlayer) {
        return {};
    }
    return {m_pPlayer->getEquippedWeaponItem(), m_pPlayer->getEquippedShieldItem(),
            m_pPlayer->getEquippedAmuletItem()};
}

void CGameDataManager::restoreEquipment(const CEquipment& equipment) {
    if (!m_pPlayer) {
        return;
    }
    const ItemList& items = m_pPlayer->getItemList();
    const auto indexOf = [&items](const Item::CItem* item) -> int32_t {
        if (item == nullptr) {
            return -1;
        }
        const auto found =
            std::find_if(items.begin(), items.end(), [item](const auto& held) { return held.get() == item; });
        // An item that has left the list gets -1, the empty slot.
        return found == items.end() ? -1 : static_cast<int32_t>(found - items.begin());
    };
    m_pPlayer->setEquippedIndices(indexOf(equipment.weapon), indexOf(equipment.shield),
                                  indexOf(equipment.amulet));
}

std::shared_ptr<Item::CItem> CGameDataManager::removePlayerItem(Item::CItem* item) {
    if (item == nullptr || !m_pPlayer) {
        return nullptr;
    }
    // Example: with the weapon at 2 and the shield at 5, taking out the weapon gives -1 for it and
    // 4 for the shield once the list has closed up.
    CEquipment equipment = rememberEquipment();
    for (Item::CItem** slot : {&equipment.weapon, &equipment.shield, &equipment.amulet}) {
        if (*slot == item) {
            *slot = nullptr;
        }
    }
    std::shared_ptr<Item::CItem> removed = m_pPlayer->removeItem(item);
    restoreEquipment(equipment);
    return removed;
}

std::shared_ptr<Item::CItem> CGameDataManager::removeStorageItem(Item::CItem* item) {
    if (item == nullptr) {
        return nullptr;
    }
    // The item is read here to find its list, so the pointer must still be valid; a stale one
    // cannot be passed just to test for it.
    ItemList* list = getStorageItemList(item->getItemType());
    if (list == nullptr) {
        return nullptr;
    }
    const auto found =
        std::find_if(list->begin(), list->end(), [item](const auto& held) { return held.get() == item; });
    if (found == list->end()) {
        return nullptr;
    }
    // Copied before the erase, which could otherwise drop the last owner and destroy the item.
    std::shared_ptr<Item::CItem> removed = *found;
    list->erase(found);
    return removed;
}

void CGameDataManager::storageItemToPlayer(Item::CItem* item) {
    // Without a player the item stays in storage rather than being lost.
    if (!m_pPlayer) {
        return;
    }
    std::shared_ptr<Item::CItem> moved = removeStorageItem(item);
    if (!moved) {
        return;
    }
    clearUnidentified(*moved);
    m_pPlayer->addItem(std::move(moved));
}

void CGameDataManager::playerItemToStorage(Item::CItem* item) {
    if (item == nullptr) {
        return;
    }
    std::shared_ptr<Item::CItem> moved = removePlayerItem(item);
    if (!moved) {
        // Not carried, so it may lie on the floor; without a dungeon the search ends here.
        if (const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon()) {
            moved = dungeon->removeItem(item);
        }
    }
    if (!moved) {
        return;
    }
    makeStorageItem(*moved);
    // Only the default player keeps a storage; another player's item is gone.
    if (m_playerDirectory == kDefaultPlayerDirectory) {
        if (ItemList* list = getStorageItemList(moved->getItemType())) {
            list->push_back(std::move(moved));
        }
    }
}

void CGameDataManager::sortItemList(ItemList* list) {
    if (list == nullptr) {
        if (!m_pPlayer) {
            return;
        }
        list = &m_pPlayer->getItemList();
    }
    // Noted before the pointers are moved; the groups below own the items meanwhile, so the
    // addresses stay good.
    const CEquipment equipment = rememberEquipment();
    std::array<std::shared_ptr<Item::CItem>, kStorageListCount> equipped;
    std::array<std::vector<std::shared_ptr<Item::CItem>>, kStorageListCount> groups;
    // Items of a type outside 0 to 18 keep their order after all groups, so none is lost.
    std::vector<std::shared_ptr<Item::CItem>> others;
    for (std::shared_ptr<Item::CItem>& item : *list) {
        // A null entry counts as type -1 and so lands in others, which keeps the dereferences
        // below valid.
        const int32_t type = item ? item->getItemType() : -1;
        if (!isStorageType(type)) {
            others.push_back(std::move(item));
            continue;
        }
        const bool isEquipped = item.get() == equipment.weapon || item.get() == equipment.shield ||
                                item.get() == equipment.amulet;
        // One place per type: a second equipped item of the same type joins its group instead of
        // overwriting the first.
        if (isEquipped && !equipped[static_cast<size_t>(type)]) {
            equipped[static_cast<size_t>(type)] = std::move(item);
        } else {
            groups[static_cast<size_t>(type)].push_back(std::move(item));
        }
    }
    list->clear();
    for (auto& group : groups) {
        std::vector<std::pair<std::u16string, std::shared_ptr<Item::CItem>>> named;
        named.reserve(group.size());
        for (auto& item : group) {
            // The name is read before the pointer moves, since the move itself happens inside
            // emplace_back. Each name is built once, not at every comparison.
            named.emplace_back(displayName(*item), std::move(item));
        }
        // Plain UTF-16 code unit order, so 'Z' comes before 'a'.
        std::stable_sort(named.begin(), named.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < named.size(); ++i) {
            group[i] = std::move(named[i].second);
        }
    }
    // An equipped item of type 2 precedes an equipped one of type 1, and both precede the
    // unequipped items.
    for (int32_t type : kItemTypeSortOrder) {
        if (equipped[static_cast<size_t>(type)]) {
            list->push_back(std::move(equipped[static_cast<size_t>(type)]));
        }
    }
    for (int32_t type : kItemTypeSortOrder) {
        for (auto& item : groups[static_cast<size_t>(type)]) {
            list->push_back(std::move(item));
        }
    }
    for (auto& item : others) {
        list->push_back(std::move(item));
    }
    // Looks the items up in the player's inventory even when a storage list was sorted; the
    // indices then come out as before.
    restoreEquipment(equipment);
}

} // namespace Fenmoor
