/*
 * Manages the items an actor carries and which of them fill the weapon, shield and amulet slots. A
 * slot stores a position in m_items, not a pointer, with -1 for empty, so each change that shifts
 * positions has to remember the equipped items, edit the list and look them up again. Attaching an
 * item fills a slot for a player and can then run the item's own script to dress the actor. The
 * list also keeps the actor's event listener registrations in step, and it is searched for shop
 * items and for the signs on equipped items.
 */
#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/actor/RecordEvent.h"
#include "game/core/script/ScriptController.h"
#include "game/item/Item.h"
#include "game/item/ItemStatus.h"
#include "game/item/Sign.h"

namespace Fenmoor::Actor {

namespace {

// The item types each equipment slot takes.
constexpr int32_t kItemTypeShield = 1;
constexpr int32_t kItemTypeWeapon = 2;
constexpr int32_t kItemTypeAmulet = 6;
// Equipping an item of this level is a record event.
constexpr int32_t kRecordItemLevel = 9;
constexpr int32_t kRecordEventAttach = 2;
// The chunk buffer of an attach script's state.
constexpr uint32_t kAttachChunkCapacity = 0x20000;

bool isShopItem(const Item::CItem& item) {
    return item.getItemStatus().isShopItem();
}

} // namespace

// Gives null for an index outside the list, so an empty slot's -1 can be passed directly. The sign
// is tested before the cast because -1 as a size_t would become a huge number.
Item::CItem* CActor::itemAt(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_items.size()
               ? m_items[static_cast<size_t>(index)].get()
               : nullptr;
}

// Stores the positions unchecked. The three parameters share one type, so mixing up the order
// weapon, shield, amulet would go unnoticed by the compiler.
void CActor::setEquippedIndices(int32_t weapon, int32_t shield, int32_t amulet) {
    m_equippedWeaponIndex = weapon;
    m_equippedShieldIndex = shield;
    m_equippedAmuletIndex = amulet;
}

// --- equipping ---

int32_t CActor::equip(int32_t& slot, int32_t slotType, const Item::CItem* item) {
    // Null is a request to empty the slot. The other two ways to get -1, a wrong item type and an
    // item not in the list, leave the slot as it was.
    if (item == nullptr) {
        slot = -1;
        return -1;
    }
    if (item->getItemType() != slotType) {
        return -1;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        // Items are matched by address, so an equal but separate item does not count. The item
        // must already be in the list before it can be equipped.
        if (m_items[i].get() == item) {
            slot = static_cast<int32_t>(i);
            return slot;
        }
    }
    return -1;
}

int32_t CActor::setEquippedWeaponItem(const Item::CItem* item) {
    return equip(m_equippedWeaponIndex, kItemTypeWeapon, item);
}

int32_t CActor::setEquippedShieldItem(const Item::CItem* item) {
    return equip(m_equippedShieldIndex, kItemTypeShield, item);
}

int32_t CActor::setEquippedAmuletItem(const Item::CItem* item) {
    return equip(m_equippedAmuletIndex, kItemTypeAmulet, item);
}

// Finds each remembered item's new position after the list has changed. With items A, B, C and C
// as weapon at 2, removing A makes the search store 1. The slots are emptied first, so an item
// that is no longer found leaves its slot at -1.
void CActor::reequip(const EquippedItems& remembered, const Item::CItem* except) {
    setEquippedIndices(-1, -1, -1);
    if (remembered.weapon != except) {
        setEquippedWeaponItem(remembered.weapon);
    }
    if (remembered.shield != except) {
        setEquippedShieldItem(remembered.shield);
    }
    if (remembered.amulet != except) {
        setEquippedAmuletItem(remembered.amulet);
    }
}

// Empties the slot only if this very item fills it; the item stays in the list. Amulets have no
// animation to clear, so resetSprite makes no difference for them.
void CActor::detachEquippedItem(const Item::CItem* item, bool resetSprite) {
    if (item == nullptr) {
        return;
    }
    switch (item->getItemType()) {
    case kItemTypeShield:
        if (item == getEquippedShieldItem()) {
            m_equippedShieldIndex = -1;
            if (resetSprite) {
                m_shieldAnimation->clear();
            }
        }
        break;
    case kItemTypeWeapon:
        if (item == getEquippedWeaponItem()) {
            m_equippedWeaponIndex = -1;
            if (resetSprite) {
                m_weaponAnimation->clear();
            }
        }
        break;
    case kItemTypeAmulet:
        if (item == getEquippedAmuletItem()) {
            m_equippedAmuletIndex = -1;
        }
        break;
    default:
        break;
    }
}

void CActor::attachItem(Item::CItem* item, bool runScript) {
    if (item == nullptr) {
        return;
    }
    int32_t index = -1;
    // For other actor types index stays -1, so neither a slot nor the attach script is touched.
    if (getActorType() == ActorType_Player) {
        switch (item->getItemType()) {
        case kItemTypeShield:
            index = setEquippedShieldItem(item);
            break;
        case kItemTypeWeapon:
            index = setEquippedWeaponItem(item);
            break;
        case kItemTypeAmulet:
            index = setEquippedAmuletItem(item);
            break;
        default:
            break;
        }
    }
    // Depends on the level alone, not on index, so it also reports when no slot was filled.
    if (item->getItemStatus().getLevel() == kRecordItemLevel) {
        reportRecordEvent(kRecordEventAttach, item);
    }
    if (index >= 0 && runScript) {
        runAttachScript(*item);
    }
}

void CActor::runAttachScript(Item::CItem& item) {
    // An item that names no attach script (an amulet) only equips.
    if (item.getItemAttachScriptFileName().empty()) {
        return;
    }
    // A state of its own, gone when the script is done.
    CScriptController attach;
    // Loading comes before the sprite is cleared, so a script that fails to load leaves the
    // current look in place.
    if (!attach.load(item.getItemAttachScriptFileName(), kAttachChunkCapacity)) {
        return;
    }
    // The script dresses the actor from an empty sprite.
    if (item.getItemType() == kItemTypeShield) {
        m_shieldAnimation->clear();
    } else if (item.getItemType() == kItemTypeWeapon) {
        m_weaponAnimation->clear();
    }
    if (!attach.addCommands(ScriptContext::ItemAttach) || !attach.run()) {
        return;
    }
    // An item whose script has no "attach" only equips.
    attach.callIfDefined({"attach"}, 0,
                         {CScriptValue(static_cast<void*>(this)), CScriptValue(static_cast<void*>(&item))});
}

// --- the list ---

void CActor::addItem(std::shared_ptr<Item::CItem> item) {
    if (!item) {
        return;
    }
    // Registered before the move, because item is null once it has been moved from. Appending
    // shifts no positions, so the slots need no update here.
    m_eventHolder.addListener(item.get());
    m_items.push_back(std::move(item));
}

void CActor::insertItem(std::shared_ptr<Item::CItem> item, int32_t index) {
    if (!item) {
        return;
    }
    const EquippedItems remembered = equippedItems();
    setEquippedIndices(-1, -1, -1);
    // The raw pointer is kept because the move below empties item, while the listener and reequip
    // still need the address.
    Item::CItem* inserted = item.get();
    // A negative index inserts nothing and registers no listener; the lookup afterwards still
    // restores the slots.
    if (index >= 0 && m_items.insert(static_cast<size_t>(index), std::move(item))) {
        m_eventHolder.addListener(inserted);
    }
    reequip(remembered, inserted);
}

std::shared_ptr<Item::CItem> CActor::removeItem(const Item::CItem* item) {
    if (m_items.empty() || item == nullptr) {
        return nullptr;
    }
    // Must be read before the slots are emptied and the list shifts, since the positions lose
    // their meaning then.
    const EquippedItems remembered = equippedItems();
    setEquippedIndices(-1, -1, -1);
    std::shared_ptr<Item::CItem> held;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item) {
            // This copy keeps the item alive after it leaves the list, and hands it to the caller.
            // It stays null if the item was not found.
            held = m_items[i];
            m_eventHolder.removeListener(held.get());
            m_items.removeAt(i);
            break;
        }
    }
    // Passing the removed item as the exception leaves its slot empty, while the others get their
    // new positions.
    reequip(remembered, item);
    return held;
}

// Turns a plain pointer into the shared pointer the list holds, or null if the item is not
// carried.
std::shared_ptr<Item::CItem> CActor::findItem(const Item::CItem* item) const {
    for (const auto& held : m_items) {
        if (held.get() == item) {
            return held;
        }
    }
    return nullptr;
}

// --- shop items and signs ---

bool CActor::hasShopItem() const {
    for (const auto& item : m_items) {
        if (!item) {
            continue;
        }
        if (isShopItem(*item)) {
            return true;
        }
        // Looks one level deep: items inside a carried item are checked, but not what those
        // contain in turn.
        for (const auto& inside : item->getItemList()) {
            if (inside && isShopItem(*inside)) {
                return true;
            }
        }
    }
    return false;
}

// Covers the same depth as hasShopItem, a carried item and its direct contents, and changes the
// items in place without removing them.
void CActor::clearShopItems() {
    const auto clear = [](Item::CItem& item) {
        if (isShopItem(item)) {
            item.getItemStatus().setShopItemID(Item::CItemStatus::kNoShopItem);
        }
    };
    for (const auto& item : m_items) {
        if (!item) {
            continue;
        }
        clear(*item);
        for (const auto& inside : item->getItemList()) {
            if (inside) {
                clear(*inside);
            }
        }
    }
}

// Only equipped items count, and their signs come in the order weapon, shield, amulet.
// getSignBySignID relies on this order: with a match on both weapon and amulet, it returns the
// weapon's.
std::vector<Item::Sign::CSign*> CActor::getSignsBySignID(uint32_t signID, bool includeCursed) const {
    std::vector<Item::Sign::CSign*> signs;
    for (const Item::CItem* item :
         {getEquippedWeaponItem(), getEquippedShieldItem(), getEquippedAmuletItem()}) {
        if (item != nullptr) {
            const std::vector<Item::Sign::CSign*> carried = item->getSignsBySignID(signID, includeCursed);
            signs.insert(signs.end(), carried.begin(), carried.end());
        }
    }
    return signs;
}

Item::Sign::CSign* CActor::getSignBySignID(uint32_t signID, bool includeCursed) const {
    const std::vector<Item::Sign::CSign*> signs = getSignsBySignID(signID, includeCursed);
    return signs.empty() ? nullptr : signs.front();
}

} // namespace Fenmoor::Actor
