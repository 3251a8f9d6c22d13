/*
 * Keeps a shop's goods as records of id, position and price, each tied to its item by the shop id
 * in the item's status. addItem creates or refreshes a record, and the remove methods take the
 * mark and the record away. The two totals compare the records with the items now on the floor,
 * and settleSold and settleBought then bring records and marks into line. Item lookups walk the
 * current dungeon's floor, so without a dungeon nothing is found.
 */
#include "game/dungeon/ShopInfo.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/Room.h"
#include "game/item/Item.h"

#include <algorithm>
#include <limits>

namespace Fenmoor::Dungeon {

void CShopInfo::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    serializer.serializeVector(m_goods, false);
    for (char16_t& unit : m_bgmFilePath) {
        serializer.serializeValue(unit);
    }
    // The stored path may fill the whole array, so the last unit is forced to be the terminator.
    if (!serializer.isWriting()) {
        m_bgmFilePath[kBGMFilePathUnits - 1] = u'\0';
    }
}

void CShopInfo::clear() {
    m_goods.clear();
    std::fill(std::begin(m_bgmFilePath), std::end(m_bgmFilePath), u'\0');
}

int32_t CShopInfo::getGoodsIndex(int32_t shopID) const {
    for (size_t i = 0; i < m_goods.size(); ++i) {
        if (m_goods[i].shopID == shopID) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// One above the highest id in use, so gaps are not refilled: ids 0, 4 and 2 give 5. Negative ids
// are passed over, and an empty list gives 0.
int32_t CShopInfo::getNextShopID() const {
    int32_t next = 0;
    for (const CShopGoods& goods : m_goods) {
        if (goods.shopID >= 0 && goods.shopID >= next) {
            // Saturates: an id read from a file may be the largest there is.
            next = goods.shopID == std::numeric_limits<int32_t>::max() ? goods.shopID : goods.shopID + 1;
        }
    }
    return next;
}

namespace {

// Kinds of item that are never goods: none (0) and the traps (12); a gate (11) that opens a
// move window (its another-option value set) neither.
constexpr int32_t kItemTypeNone = 0;
constexpr int32_t kItemTypeGate = 11;
constexpr int32_t kItemTypeTrap = 12;

// Totals are summed in 64 bits and clamped here, so 3,000,000,000 becomes 2,147,483,647 instead of
// wrapping to a negative number.
int32_t saturate(int64_t total) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool liesInShop(const Item::CItem& item) {
    const CMapCell* cell = item.getCell();
    const CRoom* room = cell != nullptr ? cell->getRoom() : nullptr;
    return room != nullptr && room->m_shop != nullptr;
}

// The current dungeon's floor items, in order; empty outside a floor.
template <typename Visit> void forEachFloorItem(Visit&& visit) {
    const std::shared_ptr<CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    if (!dungeon) {
        return;
    }
    // A copy of the list: nothing the walk calls may invalidate it.
    const Tavrin::System::shared_vector_ptr<Item::CItem> items = dungeon->getFloorItems();
    for (const auto& item : items) {
        if (item && !visit(*item)) {
            return;
        }
    }
}

} // namespace

void CShopInfo::addItem(Item::CItem* item) {
    if (item == nullptr) {
        return;
    }
    const int32_t type = item->getItemType();
    if (type == kItemTypeNone || type == kItemTypeTrap ||
        (type == kItemTypeGate && item->getItemStatus().getAnotherOption() != 0)) {
        return;
    }
    // An item inside another takes its holder's cell. Without a cell there is no position to
    // record, so the item does not become goods.
    const Item::CItem* holder = item->getParentItem();
    const CMapCell* cell = holder != nullptr ? holder->getCell() : item->getCell();
    if (cell == nullptr) {
        return;
    }
    Item::CItemStatus& status = item->getItemStatus();
    // An item that already has a record keeps its id and position, and only the price is
    // refreshed. A mark without a matching record falls through and gets a new id.
    if (status.isShopItem()) {
        const int32_t index = getGoodsIndex(status.getShopItemID());
        if (index >= 0) {
            m_goods[static_cast<size_t>(index)].price = item->getPrice();
            return;
        }
    }
    const int32_t shopID = getNextShopID();
    m_goods.push_back({shopID, cell->getPoint().x, cell->getPoint().y, item->getPrice()});
    status.setShopItemID(shopID);
}

Item::CItem* CShopInfo::findItem(int32_t shopID) {
    Item::CItem* found = nullptr;
    forEachFloorItem([&](Item::CItem& item) {
        if (!liesInShop(item)) {
            return true;
        }
        if (item.getItemStatus().getShopItemID() == shopID) {
            found = &item;
            return false;
        }
        // The search goes one level into a holder; items nested deeper are not seen.
        for (const auto& inside : item.getItemList()) {
            if (inside && inside->getItemStatus().getShopItemID() == shopID) {
                found = inside.get();
                return false;
            }
        }
        return true;
    });
    return found;
}

Item::CItem* CShopInfo::removeGoods(int32_t shopID) {
    Item::CItem* item = findItem(shopID);
    // When no item in a shop room has the id, the record is left in place.
    if (item == nullptr) {
        return nullptr;
    }
    item->getItemStatus().setShopItemID(Item::CItemStatus::kNoShopItem);
    const int32_t index = getGoodsIndex(shopID);
    if (index >= 0) {
        m_goods.erase(m_goods.begin() + index);
    }
    return item;
}

Item::CItem* CShopInfo::removeItem(Item::CItem* item) {
    if (item == nullptr || !item->getItemStatus().isShopItem()) {
        return nullptr;
    }
    Item::CItem* removed = removeGoods(item->getItemStatus().getShopItemID());
    // The item passed in may not lie in a shop room, where removeGoods looks, so its mark is
    // cleared here in any case.
    item->getItemStatus().setShopItemID(Item::CItemStatus::kNoShopItem);
    return removed;
}

int32_t CShopInfo::getTotalSellPrice() const {
    int64_t total = 0;
    // Missing goods count in full, goods still there only by the price they lost: a record of 100
    // adds 100 when the item is gone, 40 when it is now worth 60, and nothing when it is worth
    // 120.
    for (const CShopGoods& goods : m_goods) {
        const Item::CItem* item = findItem(goods.shopID);
        if (item == nullptr) {
            total += goods.price;
        } else if (goods.price > item->getPrice()) {
            total += int64_t{goods.price} - item->getPrice();
        }
    }
    return saturate(total);
}

int32_t CShopInfo::getTotalBuyPrice() {
    int64_t total = 0;
    forEachFloorItem([&](Item::CItem& item) {
        if (!liesInShop(item)) {
            return true;
        }
        if (!item.getItemStatus().isShopItem()) {
            total += item.getPrice();
        }
        for (const auto& inside : item.getItemList()) {
            if (inside && !inside->getItemStatus().isShopItem()) {
                total += inside->getPrice();
            }
        }
        return true;
    });
    // The sum is halved once, not item by item, so two items at 51 give 51 and not 25 + 25.
    return saturate(total / 2);
}

namespace {

void setNotGoods(Item::CItem& item) {
    item.getItemStatus().setShopItemID(Item::CItemStatus::kNoShopItem);
}

} // namespace

void CShopInfo::settleSold(const Actor::CActor* player) {
    if (player != nullptr) {
        for (const auto& item : player->getItemList()) {
            if (!item) {
                continue;
            }
            setNotGoods(*item);
            for (const auto& inside : item->getItemList()) {
                if (inside) {
                    setNotGoods(*inside);
                }
            }
        }
    }
    // Runs backwards, so that an erase shifts only records already handled.
    for (size_t i = m_goods.size(); i-- > 0;) {
        Item::CItem* item = findItem(m_goods[i].shopID);
        if (item == nullptr) {
            // Gone from the shop (paid for, or lost): its record goes too.
            m_goods.erase(m_goods.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (item->getPrice() != m_goods[i].price) {
            addItem(item);
        }
    }
}

void CShopInfo::settleBought() {
    forEachFloorItem([&](Item::CItem& item) {
        if (!liesInShop(item)) {
            return true;
        }
        if (!item.getItemStatus().isShopItem()) {
            addItem(&item);
        }
        // Contents go to addItem even when they are marked, which refreshes their price; empty
        // entries are ignored there.
        for (const auto& inside : item.getItemList()) {
            addItem(inside.get());
        }
        return true;
    });
}

void CShopInfo::resetGoods() {
    for (const CShopGoods& goods : m_goods) {
        if (Item::CItem* item = findItem(goods.shopID)) {
            setNotGoods(*item);
        }
    }
    m_goods.clear();
    forEachFloorItem([&](Item::CItem& item) {
        // The old mark must go before addItem runs. Otherwise an item still marked 0 would match
        // the record just made for another item under 0, and overwrite its price instead of
        // getting a record of its own.
        setNotGoods(item);
        if (!liesInShop(item)) {
            return true;
        }
        addItem(&item);
        for (const auto& inside : item.getItemList()) {
            if (inside) {
                setNotGoods(*inside);
                addItem(inside.get());
            }
        }
        return true;
    });
}

} // namespace Fenmoor::Dungeon
