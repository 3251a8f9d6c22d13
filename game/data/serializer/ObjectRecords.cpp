/*
 * Writes items, signs, actors, landforms and the identification table as binary records, and
 * builds new objects from those records. Fields lie back to back in a fixed order, so each reader
 * has to mirror its writer step by step. Items and item lists call each other, with a depth
 * argument that bounds the recursion, and actors and landforms store what they hold through the
 * same list code. Items, actors and landforms are read into a local object that is handed out
 * after its last field, so a caller gets a complete object or none.
 */
#include "game/data/serializer/ObjectRecords.h"

#include "engine/serialization/Serializer.h"
#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/actor/Enemy.h"
#include "game/actor/NonPlayer.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptSerializerScope.h"
#include "game/dungeon/Landform.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/item/Sign.h"
#include "game/item/SignFactory.h"
#include "game/item/UnidentifiedItemInfo.h"

#include <string>

namespace Fenmoor {

using Tavrin::PellowLib::TvZimObject;
using Tavrin::Serialization::TvSerializer;

namespace {

// A sign record: u32 sign id and the 20-byte status block.
constexpr uint64_t kSignRecordSize = 4 + 20;
// An unidentified entry: u32 item id and the 264-byte entry.
constexpr uint64_t kUnidentifiedRecordSize = 4 + sizeof(Item::CUnidentifiedItemInfo);

// Works in both directions, since the serializer's mode decides whether the state is stored or
// filled in. The animation must already exist: reading creates nothing, so an object without one
// fails its record.
bool serializeAnimation(TvSerializer& serializer, const std::shared_ptr<TvZimObject>& animation) {
    if (!animation) {
        return false;
    }
    animation->serialize(serializer);
    return !serializer.hasFailed();
}

// Declared ahead because an item writes its contents through writeItemList, which calls back here
// for each one.
bool writeItem(TvSerializer& serializer, Item::CItem& item, uint32_t depth);

// The count must equal the number of records that follow, so both loops apply the same test. A
// plain item, a null, a non-plain item and another plain one are written as the count 2 and two
// records.
bool writeItemList(TvSerializer& serializer, const ItemList& items, uint32_t depth) {
    uint32_t count = 0;
    for (const auto& item : items) {
        count += item && item->isPlainItem() ? 1 : 0;
    }
    serializer.write(count);
    for (const auto& item : items) {
        if (item && item->isPlainItem() && !writeItem(serializer, *item, depth)) {
            return false;
        }
    }
    return true;
}

bool writeSign(TvSerializer& serializer, const Item::Sign::CSign& sign) {
    serializer.write(sign.getSignID());
    serializer.write(sign.getStatus());
    return true;
}

// Depth is 1 for an item stored on its own and grows by one per container. An item at level 32 can
// still be written if it holds no plain items, since its list is then just a 0; a plain item
// inside it would be level 33 and fails the whole write. Bytes already written stay in the
// serializer, so a failed write leaves a partial record behind.
bool writeItem(TvSerializer& serializer, Item::CItem& item, uint32_t depth) {
    if (depth > kMaxItemNesting) {
        return false;
    }
    serializer.write(item.getUniqueID());
    serializer.write(item.getItemID());
    serializeCellObject(serializer, item);
    serializer.write(item.getItemStatus());
    serializer.write(item.getOriginParam());
    if (!writeItemList(serializer, item.getItemList(), depth + 1)) {
        return false;
    }
    const auto& mainSign = item.getMainSign();
    serializer.write(static_cast<uint8_t>(mainSign ? 1 : 0));
    if (mainSign) {
        writeSign(serializer, *mainSign);
    }
    // Null entries are left out of the count as well as the records, because the reader expects as
    // many sign records as the count says.
    uint32_t signCount = 0;
    for (const auto& sign : item.getSignList()) {
        signCount += sign ? 1 : 0;
    }
    serializer.write(signCount);
    for (const auto& sign : item.getSignList()) {
        if (sign) {
            writeSign(serializer, *sign);
        }
    }
    return true;
}

// A sign of the id read, with its status block read into it; null (the read failed or the id
// is unknown) otherwise.
std::shared_ptr<Item::Sign::CSign> readSign(TvSerializer& serializer) {
    uint32_t signID = 0;
    serializer.read(signID);
    // Checked before the lookup, so an id from a failed read does not reach the factory.
    if (serializer.hasFailed()) {
        return nullptr;
    }
    const Item::Sign::CSignFactory* factory = CGameManager::getInstance()->getSignFactory();
    std::shared_ptr<Item::Sign::CSign> sign = factory != nullptr ? factory->createSign(signID) : nullptr;
    if (!sign) {
        return nullptr;
    }
    serializer.read(sign->getStatus());
    return serializer.hasFailed() ? nullptr : sign;
}

bool readItem(TvSerializer& serializer, std::shared_ptr<Item::CItem>& result, uint32_t depth);

// Hands over each item as soon as it is complete, so the items before a bad one have already been
// added when this returns false. The caller must then drop what it collected, as readItem does
// with its half-filled holder.
bool readItemList(TvSerializer& serializer, const std::function<void(std::shared_ptr<Item::CItem>)>& add,
                  uint32_t depth) {
    uint32_t count = 0;
    serializer.read(count);
    // A record takes at least 444 bytes. With 1,000 bytes left a count of 2 passes, while a count
    // of 3 would need 1,332 and is refused before an item is created.
    if (serializer.hasFailed() || !serializer.checkCount(count, kMinimumItemRecordSize)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::shared_ptr<Item::CItem> item;
        if (!readItem(serializer, item, depth) || !item->isPlainItem()) {
            return false;
        }
        add(std::move(item));
    }
    return true;
}

// Follows writeItem field for field; a field added to one must be added at the same place in the
// other.
bool readItem(TvSerializer& serializer, std::shared_ptr<Item::CItem>& result, uint32_t depth) {
    result.reset();
    if (depth > kMaxItemNesting) {
        return false;
    }
    uint32_t uniqueID = 0;
    uint32_t itemID = 0;
    serializer.read(uniqueID);
    serializer.read(itemID);
    const Item::CItemFactory* factory = CGameManager::getInstance()->getItemFactory();
    if (serializer.hasFailed() || factory == nullptr) {
        return false;
    }
    std::shared_ptr<Item::CItem> item = factory->createItem(itemID);
    if (!item) {
        return false;
    }
    item->setUniqueID(uniqueID);
    serializeCellObject(serializer, *item);
    serializer.read(item->getItemStatus());
    serializer.read(item->getOriginParam());
    // This check also covers the cell part, whose function returns true even when its reads
    // failed.
    if (serializer.hasFailed()) {
        return false;
    }
    Item::CItem& holder = *item;
    if (!readItemList(
            serializer,
            [&holder](std::shared_ptr<Item::CItem> child) { holder.pushItemIntoItemList(std::move(child)); },
            depth + 1)) {
        return false;
    }

    std::shared_ptr<Item::Sign::CSign> mainSign;
    if (!deserializeMainSign(serializer, mainSign)) {
        return false;
    }
    if (mainSign) {
        item->setMainSign(mainSign.get(), true);
    } else {
        // A main sign the item's set-up gave it was taken off before the save.
        item->clearMainSign();
    }

    // The stored signs replace those a new item comes with. Without this, an item created with two
    // signs and stored with two would be given the stored ones on top of its own.
    item->clearSignList();
    if (!deserializeSlotSigns(serializer, *item, true)) {
        return false;
    }
    // Runs once everything is in place. Contained items have been through their own readItem by
    // now, so they are validated before the item that holds them.
    item->validate();
    result = std::move(item);
    return true;
}

} // namespace

// The parameter is wider than the u32 in an actor record, so a stored 0xFFFFFFFF arrives as
// 4,294,967,295 instead of -1, matches no case and gives null.
std::shared_ptr<Actor::CActor> createActorOfType(int64_t actorType) {
    switch (actorType) {
    case Actor::CActor::ActorType_Player:
        return std::make_shared<Actor::CPlayer>();
    case Actor::CActor::ActorType_NonPlayer:
        return std::make_shared<Actor::CNonPlayer>();
    case Actor::CActor::ActorType_Enemy:
        return std::make_shared<Actor::CEnemy>();
    default:
        return nullptr;
    }
}

// Both branches must keep the same field order and widths, and the written width of the speed
// follows from its getter's type. A short read still runs the setters, so the caller has to check
// hasFailed before it keeps the object.
bool serializeCellObject(TvSerializer& serializer, Dungeon::CCellObject& object) {
    if (serializer.isWriting()) {
        serializer.write(static_cast<uint8_t>(object.isVisible() ? 1 : 0));
        serializer.writeString(object.getName());
        serializer.write(object.getAnimationSpeed());
        return true;
    }
    uint8_t visible = 0;
    std::u16string name;
    float speed = 0.0f;
    serializer.read(visible);
    serializer.readString(name);
    serializer.read(speed);
    // Any non-zero byte counts as visible: a stored 2 loads as true and would be written back as
    // 1.
    object.setVisible(visible != 0);
    object.setName(name);
    object.setAnimationSpeed(speed);
    return true;
}

// Shared by actors and landforms. As with the cell part, a short read shows up only in the
// serializer's failure flag, not in the return value.
bool serializeTurn(TvSerializer& serializer, Dungeon::CTurn& turn) {
    if (serializer.isWriting()) {
        serializer.write(turn.getTurnState());
        serializer.write(turn.getTurnCount());
        serializer.write(static_cast<uint8_t>(turn.isSkip() ? 1 : 0));
        return true;
    }
    int32_t state = 0;
    int32_t count = 0;
    uint8_t skip = 0;
    serializer.read(state);
    serializer.read(count);
    serializer.read(skip);
    turn.setTurnState(state);
    turn.setTurnCount(count);
    turn.setSkip(skip != 0);
    return true;
}

// An empty `sign` can mean two things, told apart by the return value: true says the item was
// stored without a main sign, false says the record could not be read.
bool deserializeMainSign(TvSerializer& serializer, std::shared_ptr<Item::Sign::CSign>& sign) {
    sign.reset();
    uint8_t hasMainSign = 0;
    serializer.read(hasMainSign);
    if (serializer.hasFailed()) {
        return false;
    }
    if (hasMainSign != 0) {
        sign = readSign(serializer);
        return sign != nullptr;
    }
    return true;
}

// Does not clear the item's signs first; a caller that wants just the stored ones does that
// itself, as readItem does. After a failure the signs added so far stay on the item.
bool deserializeSlotSigns(TvSerializer& serializer, Item::CItem& item, bool forced) {
    uint32_t signCount = 0;
    serializer.read(signCount);
    // A sign record is 24 bytes, so 100 bytes left allow a count of 4 at most.
    if (serializer.hasFailed() || !serializer.checkCount(signCount, kSignRecordSize)) {
        return false;
    }
    for (uint32_t i = 0; i < signCount; ++i) {
        const std::shared_ptr<Item::Sign::CSign> sign = readSign(serializer);
        if (!sign) {
            return false;
        }
        item.addSign(sign.get(), forced);
    }
    return true;
}

bool serializeItem(TvSerializer& serializer, Item::CItem& item) {
    return writeItem(serializer, item, 1);
}

bool deserializeItem(TvSerializer& serializer, std::shared_ptr<Item::CItem>& result) {
    return readItem(serializer, result, 1);
}

// Starts at depth 1 like a single item: the list is not a level of its own, so an item in an
// inventory may nest as deep as one stored alone.
bool serializeItemList(TvSerializer& serializer, const ItemList& items) {
    return writeItemList(serializer, items, 1);
}

bool deserializeItemList(TvSerializer& serializer,
                         const std::function<void(std::shared_ptr<Item::CItem>)>& add) {
    return readItemList(serializer, add, 1);
}

// The reader creates the actor from the type and gives it the inventory and equipped indices
// before set-up, so these fields come ahead of the rest.
bool serializeActor(TvSerializer& serializer, Actor::CActor& actor) {
    serializer.write(actor.getUniqueID());
    serializer.writeString(actor.getDataDirectory());
    serializer.write(static_cast<uint32_t>(actor.getActorType()));
    if (!serializeItemList(serializer, actor.getItemList())) {
        return false;
    }
    serializer.write(actor.getEquippedWeaponIndex());
    serializer.write(actor.getEquippedShieldIndex());
    serializer.write(actor.getEquippedAmuletIndex());
    serializer.write(actor.getMotionBlock());
    serializer.write(static_cast<uint8_t>(actor.isMotionLock() ? 1 : 0));
    serializeCellObject(serializer, actor);
    serializeTurn(serializer, actor);
    serializer.write(actor.getActorStatus());
    actor.getConditionController().serialize(serializer);
    // The order of the five animations is part of the format and must match the loop in
    // deserializeActor. One missing animation fails the write.
    for (const auto* animation :
         {&actor.getAnimation(), &actor.getConditionAnimation(), &actor.getWeaponAnimation(),
          &actor.getShieldAnimation(), &actor.getHandAnimation()}) {
        if (!serializeAnimation(serializer, *animation)) {
            return false;
        }
    }
    {
        // No size is stored here for the script's part, so its deserialize command must read back
        // exactly what serialize wrote, or whatever follows the actor is read from the wrong
        // place.
        const CScriptSerializerScope scope(serializer);
        actor.callCommand(u"serialize", {&serializer});
    }
    return true;
}

bool deserializeActor(TvSerializer& serializer, std::shared_ptr<Actor::CActor>& result) {
    result.reset();
    uint32_t uniqueID = 0;
    std::u16string directory;
    uint32_t actorType = 0;
    serializer.read(uniqueID);
    serializer.readString(directory);
    serializer.read(actorType);
    // Comes before the failure check, which drops an actor made from a short read.
    std::shared_ptr<Actor::CActor> actor = createActorOfType(actorType);
    if (serializer.hasFailed() || !actor) {
        return false;
    }
    Actor::CActor& owner = *actor;
    if (!deserializeItemList(
            serializer, [&owner](std::shared_ptr<Item::CItem> item) { owner.addItem(std::move(item)); })) {
        return false;
    }
    int32_t weapon = -1;
    int32_t shield = -1;
    int32_t amulet = -1;
    serializer.read(weapon);
    serializer.read(shield);
    serializer.read(amulet);
    if (serializer.hasFailed()) {
        return false;
    }
    // Set-up runs with the inventory and equipped indices already in the actor. The motion, ids,
    // status, conditions and animations are restored after it, so that the stored values replace
    // what set-up left; moving set-up down could overwrite them.
    actor->setEquippedIndices(weapon, shield, amulet);
    if (!actor->setup(directory)) {
        return false;
    }

    Actor::CActorMotionBlock motion;
    uint8_t motionLock = 0;
    serializer.read(motion);
    serializer.read(motionLock);
    // The name ends in a 0 unit whatever the file held; the pad byte carries nothing.
    motion.name.assign(motion.name.view());
    motion.reservedPadding = 0;
    actor->setMotionBlock(motion);
    actor->setMotionLock(motionLock != 0);
    actor->setUniqueID(uniqueID);

    serializeCellObject(serializer, *actor);
    serializeTurn(serializer, *actor);
    serializer.read(actor->getActorStatus());
    if (serializer.hasFailed()) {
        return false;
    }
    actor->getConditionController().serialize(serializer);
    if (serializer.hasFailed()) {
        return false;
    }
    for (const auto* animation :
         {&actor->getAnimation(), &actor->getConditionAnimation(), &actor->getWeaponAnimation(),
          &actor->getShieldAnimation(), &actor->getHandAnimation()}) {
        if (!serializeAnimation(serializer, *animation)) {
            return false;
        }
    }
    {
        const CScriptSerializerScope scope(serializer);
        actor->callCommand(u"deserialize", {&serializer});
    }
    // A script that read past its data read zeros: the record is cut short.
    if (serializer.hasFailed()) {
        return false;
    }
    // Comes last, when the script has restored its own data too.
    actor->validate();
    result = std::move(actor);
    return true;
}

// The held items come after the status here, whereas an actor record has them near the front. A
// landform without an animation fails the write at the last step.
bool serializeLandform(TvSerializer& serializer, Dungeon::CLandform& landform) {
    serializer.writeString(landform.getDataDirectory());
    serializeCellObject(serializer, landform);
    serializeTurn(serializer, landform);
    serializer.write(landform.getStatus());
    if (!serializeItemList(serializer, landform.getItemList())) {
        return false;
    }
    return serializeAnimation(serializer, landform.getAnimation());
}

bool deserializeLandform(TvSerializer& serializer,
                         const std::function<std::shared_ptr<Dungeon::CLandform>()>& create,
                         std::shared_ptr<Dungeon::CLandform>& result) {
    result.reset();
    std::u16string directory;
    serializer.readString(directory);
    // An empty `create`, or one that returns null, fails the read. Set-up has to come before the
    // animation state, which is filled into an existing animation.
    std::shared_ptr<Dungeon::CLandform> landform = create ? create() : nullptr;
    if (serializer.hasFailed() || !landform || !landform->setup(directory)) {
        return false;
    }
    // Set again after set-up, so the landform keeps the directory just as it was read.
    landform->setDataDirectory(directory);
    serializeCellObject(serializer, *landform);
    serializeTurn(serializer, *landform);
    serializer.read(landform->getStatus());
    if (serializer.hasFailed()) {
        return false;
    }
    Dungeon::CLandform& holder = *landform;
    if (!deserializeItemList(
            serializer, [&holder](std::shared_ptr<Item::CItem> item) { holder.addItem(std::move(item)); })) {
        return false;
    }
    if (!serializeAnimation(serializer, landform->getAnimation())) {
        return false;
    }
    result = std::move(landform);
    return true;
}

bool serializeUnidentifiedItemInfos(TvSerializer& serializer, UnidentifiedItemMap& infos) {
    if (serializer.isWriting()) {
        serializer.write(static_cast<uint32_t>(infos.size()));
        for (auto& node : infos) {
            serializer.write(node.key);
            serializer.write(node.value);
        }
        return true;
    }
    uint32_t count = 0;
    serializer.read(count);
    // Each entry takes 268 bytes, so a count of 10 needs 2,680 bytes left; with fewer, the read
    // fails before the map is touched.
    if (serializer.hasFailed() || !serializer.checkCount(count, kUnidentifiedRecordSize)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t itemID = 0;
        Item::CUnidentifiedItemInfo stored;
        serializer.read(itemID);
        serializer.read(stored);
        if (serializer.hasFailed()) {
            return false;
        }
        // Rebuilt field by field: the names end in a 0 unit and the padding is 0.
        Item::CUnidentifiedItemInfo info;
        info.setItemID(stored.getItemID());
        info.setUnidentified(stored.isUnidentified());
        info.setUnidentifiedName(stored.getUnidentifiedName().view());
        info.setTemporaryName(stored.getTemporaryName().view());
        // Filed under the key stored in front of the entry; the id inside the entry is restored
        // separately.
        infos.insert(itemID, info);
    }
    return true;
}

} // namespace Fenmoor
