/*
 * Asks the equipped items one by one and stops at the first that has the ability; an item pointer
 * that is null is skipped, not treated as failure.
 */
#include "game/actor/ItemAbility.h"

#include "game/actor/Actor.h"
#include "game/item/Item.h"

namespace Fenmoor {

bool checkItemAbility(const Actor::CActor* actor, uint32_t ability) {
    if (actor == nullptr) {
        return false;
    }
    for (const Item::CItem* item :
         {actor->getEquippedWeaponItem(), actor->getEquippedShieldItem(), actor->getEquippedAmuletItem()}) {
        if (item != nullptr && item->getItemStatus().checkAbility(ability)) {
            return true;
        }
    }
    return false;
}

} // namespace Fenmoor
