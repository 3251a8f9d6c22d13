/*
 * Carries the actor and item status blocks over into current objects, field by field through the
 * setters. A maximum or base is set ahead of the value that is limited by it, so the lines cannot
 * be reordered freely. Flags are stored as bytes, and any value other than 0 counts as true.
 * Records take the same path as actors and then have their vitals stored once more.
 */
#include "game/save/legacy/Version3Blocks.h"

#include "game/actor/ActorStatus.h"
#include "game/item/Item.h"
#include "game/save/legacy/LegacyGameSerializer.h"

#include <algorithm>

namespace Fenmoor::Version3 {

void carryOver(const CActorStatus& old, Actor::CActorStatus& status, AttackCarryOver attack) {
    status.setDirection(static_cast<int32_t>(old.direction));
    status.setTurnCount(old.turnCount);
    status.setLevel(old.level);
    // With the maximum still at 100, a stored life of 150 out of 150 would be cut to 100, so each
    // maximum goes first.
    status.setMaxLife(old.maxLife);
    status.setLife(old.life);
    status.setMaxHungerPoint(old.maxHungerPoint);
    status.setHungerPoint(old.hungerPoint);
    status.setMaxForce(old.maxForce);
    status.setForce(old.force);
    if (attack == AttackCarryOver::BaseAndCurrent) {
        status.setBaseAttack(old.attack);
        status.setAttack(old.attack);
        status.setBaseDefense(old.defense);
        status.setDefense(old.defense);
    } else {
        // With a setup base of 8 and a stored attack of 12, the base stays 8; the branch above
        // would make it 12.
        status.setAttack(old.attack);
        status.setDefense(old.defense);
    }
    status.setPower(old.power);
    status.setEXP(old.exp);
    status.setCategory(old.category);
    status.setStabilityState(old.stabilityState);
    status.setVisible(old.visible != 0);
}

void carryOverIntoRecord(const CActorStatus& old, Actor::CActorStatus& status) {
    carryOver(old, status, AttackCarryOver::BaseAndCurrent);
    // Has to follow carryOver, whose setters write the same three fields and would otherwise have
    // the last word.
    CLegacyGameSerializer::storeRecordVitals(status, old.life, old.hungerPoint, old.power);
}

void carryOver(const CItemStatus& old, Item::CItem& item) {
    Item::CItemStatus& status = item.getItemStatus();
    status.setPrice(static_cast<int32_t>(old.price));
    status.setUnitPrice(static_cast<int32_t>(old.unitPrice));
    status.setUseCount(old.useCount);
    status.setBaseAttack(old.baseAttack);
    status.setAttack(old.attack);
    status.setBaseDefense(old.baseDefense);
    status.setDefense(old.defense);
    // Must come before the minimum below, which asks the item for its count. In the other order,
    // the count from the item's setup would limit how many abilities are copied.
    status.setSlotCount(old.slotCount);
    // The item's slot count is the stored one held to 64; slots beyond it stay untouched.
    const uint32_t slots = std::min({old.slotCount, CItemStatus::kSlotCount, status.getSlotCount()});
    for (uint32_t i = 0; i < slots; ++i) {
        status.setSlotAbility(i, old.slotAbilities[i]);
    }
    status.setCurse(old.cursed != 0);
    status.setBlessed(old.blessed != 0);
    status.setFrozen(old.frozen != 0);
    status.setUnidentified(old.unidentified != 0);
    status.setItemHolder(old.itemHolder != 0);
    status.setUseIfTaken(old.useIfTaken != 0);
    status.setAnotherOption(old.anotherOption);
    status.setShopItemID(old.shopItemID);
}

} // namespace Fenmoor::Version3
