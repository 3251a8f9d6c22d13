/*
 * Takes one item out of an actor's inventory in a single step, then sets the equipped weapon,
 * shield and amulet again, except where the removed item was the one equipped.
 */
#include "game/dungeon/RemoveItemAction.h"

#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/item/Item.h"

namespace Fenmoor::Action {

namespace {
bool isLive(const Actor::CActor* actor) {
    return Tavrin::System::TvLiveObjects<Actor::CActor>::isLive(actor);
}
} // namespace

CRemoveItemAction::CRemoveItemAction(Actor::CActor* actor, Item::CItem* item)
    : m_actor(actor), m_item(item) {}

// The live check comes first, since m_actor may point to an actor that no longer exists.
bool CRemoveItemAction::isObsolete() const {
    return !isLive(m_actor) || m_actor->isRemoved();
}

void CRemoveItemAction::startAction() {
    setActive(false);
    if (!isLive(m_actor)) {
        return;
    }
    // Read before removeItem, because the slots may answer differently once the item is out.
    Item::CItem* weapon = m_actor->getEquippedWeaponItem();
    Item::CItem* shield = m_actor->getEquippedShieldItem();
    Item::CItem* amulet = m_actor->getEquippedAmuletItem();
    // Held until the equipment is put right: the inventory may have been the item's last owner.
    const std::shared_ptr<Item::CItem> removed = m_actor->removeItem(m_item);
    if (weapon != m_item) {
        m_actor->setEquippedWeaponItem(weapon);
    }
    if (shield != m_item) {
        m_actor->setEquippedShieldItem(shield);
    }
    if (amulet != m_item) {
        m_actor->setEquippedAmuletItem(amulet);
    }
}

} // namespace Fenmoor::Action
