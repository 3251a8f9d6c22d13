#pragma once

#include "game/actor/Actor.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// A sign to put on an equipped item: its ID and level, cursed or not, and its name (none keeps
// the sign's own).
struct CSignPlan {
    uint32_t id;
    int32_t level = 1;
    bool cursed = false;
    std::u16string name = {};
};

// A new item of the type (item ID: the type times 1000) in the actor's inventory, equipped in
// its slot when it is a weapon, shield or amulet, with 8 slots holding the abilities, and the
// signs forced onto it: the first as main sign, the others as slot signs.
inline Item::CItem& equipItem(CFloorKit& kit, Actor::CActor& actor, int32_t itemType,
                              const std::vector<uint32_t>& abilities, const std::vector<CSignPlan>& signs) {
    std::shared_ptr<CFakeItem> item = kit.makeItem(static_cast<uint32_t>(itemType) * 1000);
    item->setItemType(itemType);
    item->getItemStatus().setSlotCount(8);
    for (const uint32_t ability : abilities) {
        item->getItemStatus().addAbility(ability);
    }
    bool first = true;
    for (const CSignPlan& plan : signs) {
        Item::Sign::CSign sign(plan.id);
        sign.getStatus().setLevel(plan.level);
        sign.getStatus().setCursed(plan.cursed);
        if (!plan.name.empty()) {
            sign.setName(plan.name);
        }
        if (first) {
            item->setMainSign(&sign, true);
        } else {
            item->addSign(&sign, true);
        }
        first = false;
    }
    actor.addItem(item);
    switch (itemType) {
    case Item::CItem::ItemType_Weapon:
        actor.setEquippedWeaponItem(item.get());
        break;
    case Item::CItem::ItemType_Shield:
        actor.setEquippedShieldItem(item.get());
        break;
    case Item::CItem::ItemType_Amulet:
        actor.setEquippedAmuletItem(item.get());
        break;
    default:
        break;
    }
    return *item;
}

} // namespace Fenmoor::Test
