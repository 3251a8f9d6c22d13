/*
 * Moves the version 2 item blocks into a current item. Both functions write through the item's own
 * setters, and both deal with a stored block that has less room than the current one: seals are
 * bounded by a minimum, weights are cleared first.
 */
#include "game/save/legacy/Version2Blocks.h"

#include "game/item/Item.h"

#include <algorithm>

namespace Fenmoor::Version2Item {

void carryOver(const CItemStatus& old, Item::CItem& item) {
    Item::CItemStatus& status = item.getItemStatus();
    status.setPrice(static_cast<int32_t>(old.price));
    status.setUnitPrice(static_cast<int32_t>(old.unitPrice));
    status.setUseCount(old.useCount);
    status.setBaseAttack(old.baseAttack);
    status.setAttack(old.attack);
    status.setBaseDefense(old.baseDefense);
    status.setDefense(old.defense);
    // A stored count of 40 on an item with 5 slots gives min(40, 37, 5) = 5, so slots 0 to 4 are
    // written. The bound of 37 also keeps a large count from reading past the seals array.
    const uint32_t seals = std::min({old.sealCount, CItemStatus::kSealCapacity, status.getSlotCount()});
    for (uint32_t i = 0; i < seals; ++i) {
        status.setSlotAbility(i, old.seals[i]);
    }
    status.setCurse(old.cursed != 0);
    status.setBlessed(old.blessed != 0);
    status.setFrozen(old.frozen != 0);
    status.setUnidentified(old.unidentified != 0);
    status.setItemHolder(old.itemHolder != 0);
    status.setUseIfTaken(old.useIfTaken != 0);
    status.setAnotherOption(old.anotherOption);
}

void carryOver(const CWeights& old, Item::CItem& item) {
    COriginParam& weights = item.getOriginParam();
    // Without this pass, the categories beyond the 12 stored would keep the weights the item
    // already had.
    for (uint32_t category = 0; category < COriginParam::kCategoryCount; ++category) {
        weights.setWeight(category, 0.0f);
    }
    for (uint32_t category = 0; category < CWeights::kCount; ++category) {
        weights.setWeight(category, old.weights[category]);
    }
}

} // namespace Fenmoor::Version2Item
