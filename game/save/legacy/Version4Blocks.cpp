/*
 * Carries the version 4 actor status, item status and weight blocks over into current objects.
 * Base and current attack and defense are stored apart here, so no carry-over mode is needed as in
 * version 3. Order still counts, because the setters limit a value by the maximum or base set
 * before it. The weight block also serves version 3 items.
 */
#include "game/save/legacy/Version4Blocks.h"

#include "game/actor/ActorStatus.h"
#include "game/item/Item.h"
#include "game/save/legacy/LegacyGameSerializer.h"

#include <algorithm>

namespace Fenmoor::Version4 {

void carryOver(const CActorStatus& old, Actor::CActorStatus& status) {
    status.setDirection(static_cast<int32_t>(old.direction));
    status.setTurnCount(old.turnCount);
    status.setLevel(old.level);
    status.setMaxLife(old.maxLife);
    status.setLife(old.life);
    status.setMaxHungerPoint(old.maxHungerPoint);
    status.setHungerPoint(old.hungerPoint);
    status.setMaxForce(old.maxForce);
    status.setForce(old.force);
    // The base goes first so that the current value is measured against the stored base and not
    // the one the actor had before.
    status.setBaseAttack(old.baseAttack);
    status.setAttack(old.attack);
    status.setBaseDefense(old.baseDefense);
    status.setDefense(old.defense);
    status.setPower(old.power);
    status.setEXP(old.exp);
    status.setCategory(old.category);
    status.setStabilityState(old.stabilityState);
    status.setVisible(old.visible != 0);
    // Not taken from the old block: the scale is put to the default, whatever the status held
    // before.
    status.setScale(Actor::CActorStatus::kDefaultDrawScale);
    // The three tables are copied index by index, so entry i must keep its meaning between the
    // formats. The old block's count is the bound, and the current status has to accept every
    // index below it.
    for (uint32_t i = 0; i < CActorStatus::kValueCount; ++i) {
        status.setBoolValueAt(i, old.getBoolValueAt(i));
    }
    for (uint32_t i = 0; i < CActorStatus::kValueCount; ++i) {
        status.setIntValueAt(i, old.getIntValueAt(i));
    }
    for (uint32_t i = 0; i < CActorStatus::kValueCount; ++i) {
        status.setFloatValueAt(i, old.getFloatValueAt(i));
    }
}

void carryOverIntoRecord(const CActorStatus& old, Actor::CActorStatus& status) {
    carryOver(old, status);
    // Runs last so that the life, hunger points and power it stores replace what the setters made
    // of them.
    CLegacyGameSerializer::storeRecordVitals(status, old.life, old.hungerPoint, old.power);
}

void carryOver(const CItemStatus& old, Item::CItem& item) {
    Item::CItemStatus& status = item.getItemStatus();
    status.setPrice(old.price);
    status.setUnitPrice(old.unitPrice);
    status.setUseCount(old.useCount);
    status.setBaseAttack(old.baseAttack);
    status.setAttack(old.attack);
    status.setBaseDefense(old.baseDefense);
    status.setDefense(old.defense);
    // Sets the count that the minimum below reads back. A stored 10 leads to 10 copied abilities,
    // and a stored 70 to 64, which also keeps the reads inside the old block.
    status.setSlotCount(old.slotCount);
    // The item's slot count is the stored one held to 64; slots beyond it stay untouched.
    const uint32_t slots = std::min({old.slotCount, CItemStatus::kSlotCount, status.getSlotCount()});
    for (uint32_t i = 0; i < slots; ++i) {
        status.setSlotAbility(i, old.getSlotAbility(i));
    }
    status.setCurse(old.cursed != 0);
    status.setBlessed(old.blessed != 0);
    status.setFrozen(old.frozen != 0);
    status.setUnidentified(old.unidentified != 0);
    status.setItemHolder(old.itemHolder != 0);
    status.setUseIfTaken(old.useIfTaken != 0);
    status.setAnotherOption(static_cast<int32_t>(old.anotherOption));
    status.setShopItemID(old.shopItemID);
}

void carryOver(const CFloatBlock& old, Item::CItem& item) {
    // Only the stored weights are written. Categories past kWeightCount keep what the item already
    // had, unlike the version 2 carry-over, which clears them all first.
    for (uint32_t i = 0; i < CFloatBlock::kWeightCount; ++i) {
        item.getOriginParam().setWeight(i, old.weights[i]);
    }
}

} // namespace Fenmoor::Version4
