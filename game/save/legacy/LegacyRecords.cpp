/*
 * Rebuilds live actors and items from old save records, with a layout choosing the steps that
 * differ between versions. The actor reader uses the list reader for held items, the list reader
 * uses the item reader, and the item reader calls itself for contents. All of them advance one
 * serializer and draw on one budget, so every step must consume its bytes in recorded order, even
 * when the values are thrown away. A finished object reaches the caller only after its whole
 * record was read and validated.
 */
#include "game/save/legacy/LegacyRecords.h"

#include "engine/serialization/Serializer.h"
#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/data/serializer/ObjectRecords.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"
#include "game/save/legacy/LegacyGameSerializer.h"

#include <iterator>
#include <string>
#include <utility>

namespace Fenmoor::Legacy {

using Tavrin::Serialization::TvSerializer;

namespace {

// The main sign and the slot signs, none of them forced: a slot sign that conflicts, does not
// apply or finds no free slot is left out.
bool readSigns(TvSerializer& serializer, Item::CItem& item) {
    std::shared_ptr<Item::Sign::CSign> mainSign;
    if (!deserializeMainSign(serializer, mainSign)) {
        return false;
    }
    // A record without a main sign is valid; the slot signs still follow it and must be read.
    if (mainSign) {
        item.setMainSign(mainSign.get(), false);
    }
    return deserializeSlotSigns(serializer, item, false);
}

// A count of item records, checked against the bytes left and against the budget.
bool readItemCount(TvSerializer& serializer, const CItemLayout& layout, CItemBudget& budget,
                   uint32_t& count) {
    // The budget is charged for the whole list at once, and only after the byte check passed. With
    // 10 left, a count of 4 leaves 6 for everything nested in those four and for all later
    // records.
    return CLegacyGameSerializer::readCount(serializer, count, layout.minimumSize) && budget.take(count);
}

// Depth is 1 for an outermost record and grows by one for each container around it.
bool readItemAt(TvSerializer& serializer, const CItemLayout& layout, CItemBudget& budget,
                std::shared_ptr<Item::CItem>& result, uint32_t depth);

bool readItemListAt(TvSerializer& serializer, const CItemLayout& layout, CItemBudget& budget,
                    bool mustBePlain, const std::function<void(std::shared_ptr<Item::CItem>)>& add,
                    uint32_t depth) {
    uint32_t count = 0;
    if (!readItemCount(serializer, layout, budget, count)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::shared_ptr<Item::CItem> item;
        if (!readItemAt(serializer, layout, budget, item, depth)) {
            return false;
        }
        // Tested before the plain check, so a dropped item that is not plain does not fail the
        // list.
        if (!item) {
            continue; // dropped
        }
        if (mustBePlain && !item->isPlainItem()) {
            return false;
        }
        add(std::move(item));
    }
    return true;
}

// The cell part of the file; with `keepFactoryLook` it is read past and the item keeps the
// visibility, name and animation speed its factory gave it, dressed again from its directory.
bool readCellPart(TvSerializer& serializer, Item::CItem& item, bool keepFactoryLook) {
    if (!keepFactoryLook) {
        serializeCellObject(serializer, item);
        return !serializer.hasFailed();
    }
    // Saved first, because the read below overwrites all three.
    const bool visible = item.isVisible();
    const std::u16string name = item.getName();
    const float speed = item.getAnimationSpeed();
    serializeCellObject(serializer, item);
    if (serializer.hasFailed()) {
        return false;
    }
    item.setVisible(visible);
    item.setName(name);
    // The speed is restored after this call, so the animation set-up cannot leave another one in
    // place.
    item.setupAnimation(u"");
    item.setAnimationSpeed(speed);
    return true;
}

bool readItemAt(TvSerializer& serializer, const CItemLayout& layout, CItemBudget& budget,
                std::shared_ptr<Item::CItem>& result, uint32_t depth) {
    // Emptied at once, so that neither a failure nor a dropped item leaves the caller holding an
    // earlier object.
    result.reset();
    // Bounds the recursion: a file of endlessly nested containers fails here instead of exhausting
    // the stack. A record exactly at the limit is still read.
    if (depth > CLegacyGameSerializer::kMaxItemDepth) {
        return false;
    }
    uint32_t uniqueID = 0;
    // The unique id precedes the item id, so it waits in a local until the factory has made the
    // item.
    if (layout.hasUniqueIDAndSigns) {
        serializer.read(uniqueID);
    }
    uint32_t itemID = 0;
    serializer.read(itemID);
    if (serializer.hasFailed()) {
        return false;
    }
    std::shared_ptr<Item::CItem> item = CLegacyGameSerializer::createItem(itemID);
    if (!item) {
        return false;
    }
    if (layout.hasUniqueIDAndSigns) {
        item->setUniqueID(uniqueID);
    }
    // The last test catches a block reader that reports success although the serializer ran short.
    if (!readCellPart(serializer, *item, layout.hasUniqueIDAndSigns) ||
        !layout.readBlocks(serializer, *item) || serializer.hasFailed()) {
        return false;
    }
    uint32_t count = 0;
    if (!readItemCount(serializer, layout, budget, count)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::shared_ptr<Item::CItem> child;
        // The contents share the parent's budget, so nesting cannot multiply the number of items a
        // load may make.
        if (!readItemAt(serializer, layout, budget, child, depth + 1)) {
            return false;
        }
        // Tested after each nested record, as the old readers did: a container that is not plain
        // fails once it holds anything. The content itself is not asked.
        if (layout.containerMustBePlain && !item->isPlainItem()) {
            return false;
        }
        if (child) {
            item->pushItemIntoItemList(std::move(child));
        }
    }
    if (layout.hasUniqueIDAndSigns && !readSigns(serializer, *item)) {
        return false;
    }
    // The drop test comes after this, so it judges the validated item with its contents and signs
    // in place.
    item->validate();
    if (layout.isDropped == nullptr || !layout.isDropped(*item)) {
        result = std::move(item);
    }
    return true;
}

} // namespace

bool readItem(TvSerializer& serializer, const CItemLayout& layout, CItemBudget& budget,
              std::shared_ptr<Item::CItem>& result) {
    // A single record has no count in front of it, so its one unit is taken here; its contents are
    // charged through their own counts.
    return budget.take(1) && readItemAt(serializer, layout, budget, result, 1);
}

bool readItemList(TvSerializer& serializer, const CItemLayout& layout, CItemBudget& budget, bool mustBePlain,
                  const std::function<void(std::shared_ptr<Item::CItem>)>& add) {
    // The list itself is no nesting level: its items start at depth 1, like a single record.
    return readItemListAt(serializer, layout, budget, mustBePlain, add, 1);
}

bool readActor(TvSerializer& serializer, const CActorLayout& layout, CItemBudget& budget,
               std::shared_ptr<Actor::CActor>& result) {
    result.reset();
    const bool version5 = layout.hasUniqueIDAndEarlyItems;
    uint32_t uniqueID = 0;
    if (version5) {
        serializer.read(uniqueID);
    }
    std::u16string directory;
    uint32_t kind = 0;
    serializer.readString(directory);
    serializer.read(kind);
    if (serializer.hasFailed()) {
        return false;
    }
    std::shared_ptr<Actor::CActor> actor = CLegacyGameSerializer::createActor(static_cast<int32_t>(kind));
    if (!actor) {
        return false;
    }
    Actor::CActor& owner = *actor;
    // Runs once per actor, at one of two places depending on the version. Items go straight into
    // the actor, so a later failure gives them up together with it.
    const auto readHeldItems = [&] {
        return readItemList(serializer, layout.items, budget, layout.heldItemsMustBePlain,
                            [&owner](std::shared_ptr<Item::CItem> item) { owner.addItem(std::move(item)); });
    };
    if (version5) {
        int32_t equipment[3] = {-1, -1, -1};
        if (!readHeldItems()) {
            return false;
        }
        serializer.read(equipment);
        if (serializer.hasFailed()) {
            return false;
        }
        actor->setEquippedIndices(equipment[0], equipment[1], equipment[2]);
    }
    // The directory picks the archived scripts that run, as in the current format.
    if (!actor->setup(directory)) {
        return false;
    }
    if (layout.hasMotionAndTurn) {
        Actor::CActorMotionBlock motion;
        serializer.read(motion);
        // The name ends in a 0 unit whatever the file held; the pad byte carries nothing.
        motion.name.assign(motion.name.view());
        motion.reservedPadding = 0;
        actor->setMotionBlock(motion);
    }
    uint8_t motionLock = 0;
    // Any nonzero byte counts as locked.
    serializer.read(motionLock);
    actor->setMotionLock(motionLock != 0);
    if (version5) {
        // Applied after the set-up, so an id assigned there cannot replace the stored one.
        actor->setUniqueID(uniqueID);
    }
    serializeCellObject(serializer, *actor);
    if (layout.hasMotionAndTurn) {
        serializeTurn(serializer, *actor);
    }
    // The failure flag is tested on both sides: before, so no status is read after a short cell
    // part, and after, in case the reader missed a short read.
    if (serializer.hasFailed() || !layout.readStatus(serializer, *actor) || serializer.hasFailed()) {
        return false;
    }
    // This reader returns nothing, so the serializer's flag is the only sign of failure.
    layout.readConditions(serializer, *actor);
    if (serializer.hasFailed() || (!version5 && !readHeldItems())) {
        return false;
    }
    // The order is the record's order and must not change: a count of 4 reads all but the hand,
    // and a count above 5 is capped by the array size.
    const std::shared_ptr<Tavrin::PellowLib::TvZimObject>* animations[] = {
        &actor->getAnimation(), &actor->getConditionAnimation(), &actor->getWeaponAnimation(),
        &actor->getShieldAnimation(), &actor->getHandAnimation()};
    for (uint32_t i = 0; i < layout.animationCount && i < std::size(animations); ++i) {
        // A missing animation fails the record, since skipping it would give its bytes to the next
        // reader.
        if (*animations[i] == nullptr) {
            return false;
        }
        (*animations[i])->serialize(serializer);
        if (serializer.hasFailed()) {
            return false;
        }
    }
    if (!CLegacyGameSerializer::readScriptData(*actor, serializer)) {
        return false;
    }
    actor->validate();
    result = std::move(actor);
    return true;
}

} // namespace Fenmoor::Legacy
