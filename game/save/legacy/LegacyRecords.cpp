#include "game/save/legacy/LegacyRecords.h"

#include "engine/serialization/Serializer.h"
#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/data/serializer/ObjectRecords.h"
#include "game/item/Item.h"
#include "game/save/legacy/LegacyGameSerializer.h"

#include <string>
#include <utility>

namespace Fenmoor::Legacy {

using Tavrin::Serialization::TvSerializer;

namespace {

bool readItemAt(TvSerializer& serializer, const CItemLayout& layout, std::shared_ptr<Item::CItem>& result,
                uint32_t depth);

bool readItemListAt(TvSerializer& serializer, const CItemLayout& layout, bool mustBePlain,
                    const std::function<void(std::shared_ptr<Item::CItem>)>& add, uint32_t depth) {
    uint32_t count = 0;
    if (!CLegacyGameSerializer::readCount(serializer, count, layout.minimumSize)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::shared_ptr<Item::CItem> item;
        if (!readItemAt(serializer, layout, item, depth) || (mustBePlain && !item->isPlainItem())) {
            return false;
        }
        add(std::move(item));
    }
    return true;
}

bool readItemAt(TvSerializer& serializer, const CItemLayout& layout, std::shared_ptr<Item::CItem>& result,
                uint32_t depth) {
    result.reset();
    if (depth > CLegacyGameSerializer::kMaxItemDepth) {
        return false;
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
    serializeCellObject(serializer, *item);
    if (serializer.hasFailed() || !layout.readBlocks(serializer, *item) || serializer.hasFailed()) {
        return false;
    }
    uint32_t count = 0;
    if (!CLegacyGameSerializer::readCount(serializer, count, layout.minimumSize)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::shared_ptr<Item::CItem> child;
        if (!readItemAt(serializer, layout, child, depth + 1)) {
            return false;
        }
        // Tested after each nested record, as the old reader did: a container that is not plain
        // fails once it holds anything.
        if (layout.containerMustBePlain && !item->isPlainItem()) {
            return false;
        }
        item->pushItemIntoItemList(std::move(child));
    }
    item->validate();
    result = std::move(item);
    return true;
}

} // namespace

bool readItem(TvSerializer& serializer, const CItemLayout& layout, std::shared_ptr<Item::CItem>& result) {
    return readItemAt(serializer, layout, result, 1);
}

bool readItemList(TvSerializer& serializer, const CItemLayout& layout, bool mustBePlain,
                  const std::function<void(std::shared_ptr<Item::CItem>)>& add) {
    return readItemListAt(serializer, layout, mustBePlain, add, 1);
}

bool readActor(TvSerializer& serializer, const CActorLayout& layout, std::shared_ptr<Actor::CActor>& result) {
    result.reset();
    std::u16string directory;
    uint32_t kind = 0;
    serializer.readString(directory);
    serializer.read(kind);
    if (serializer.hasFailed()) {
        return false;
    }
    // The directory picks the archived scripts that run, as in the current format.
    std::shared_ptr<Actor::CActor> actor =
        CLegacyGameSerializer::createActor(static_cast<int32_t>(kind), directory);
    if (!actor) {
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
    serializer.read(motionLock);
    actor->setMotionLock(motionLock != 0);
    serializeCellObject(serializer, *actor);
    if (layout.hasMotionAndTurn) {
        serializeTurn(serializer, *actor);
    }
    if (serializer.hasFailed() || !layout.readStatus(serializer, *actor) || serializer.hasFailed()) {
        return false;
    }
    layout.readConditions(serializer, *actor);
    if (serializer.hasFailed()) {
        return false;
    }
    Actor::CActor& owner = *actor;
    if (!readItemList(serializer, layout.items, layout.heldItemsMustBePlain,
                      [&owner](std::shared_ptr<Item::CItem> item) { owner.addItem(std::move(item)); })) {
        return false;
    }
    for (const auto* animation : {&actor->getAnimation(), &actor->getConditionAnimation(),
                                  &actor->getWeaponAnimation(), &actor->getShieldAnimation()}) {
        if (*animation == nullptr) {
            return false;
        }
        (*animation)->serialize(serializer);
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
