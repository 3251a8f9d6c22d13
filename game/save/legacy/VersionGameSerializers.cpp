/*
 * Describes the five old save formats as constant tables and hands each one to the shared payload
 * reader. A format table contains an actor layout, which contains an item layout, and the layouts
 * carry the functions that read the parts differing between versions. A constructor only picks its
 * table; the shared code then walks the payload and calls back into the readers here. The
 * functions for a single actor or item use the same layouts, so editing a layout changes both
 * whole saves and single records.
 */
#include "game/save/legacy/VersionGameSerializers.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/data/serializer/ObjectRecords.h"
#include "game/item/Item.h"
#include "game/save/legacy/LegacyBlocks.h"
#include "game/save/legacy/LegacyConditionFamily.h"
#include "game/save/legacy/LegacyRecords.h"

#include <algorithm>
#include <iterator>

namespace Fenmoor {

using Tavrin::Serialization::TvSerializer;

namespace {

// Versions 1 and 5: the status and weight blocks have the current layout and are copied raw;
// out-of-range values are clamped by the item's validate.
bool readCurrentItemBlocks(TvSerializer& serializer, Item::CItem& item) {
    // Status first, then weights: 324 + 96 bytes in version 1. Both land straight in the live
    // objects, so resizing or reordering those classes changes how old files are read. A false
    // result can leave the item partly overwritten.
    serializer.read(item.getItemStatus());
    serializer.read(item.getOriginParam());
    return !serializer.hasFailed();
}

// Version 1: the 552-byte status in the current layout; clamped by the actor's validate.
bool readCurrentStatus(TvSerializer& serializer, Actor::CActor& actor) {
    // This fills the live status object as it lies in memory; a member added to or moved in that
    // class would shift the values after it for version 1 files.
    serializer.read(actor.getActorStatus());
    return !serializer.hasFailed();
}

// Layout and target are template arguments, so each combination becomes a plain function with the
// signature of readCurrentStatus and fits the same slot of an actor layout.
template <const Legacy::CActorStatusLayout& Layout, Legacy::StatusTarget Target>
bool readOldStatus(TvSerializer& serializer, Actor::CActor& actor) {
    Legacy::CBlock old(Layout.size);
    // The old bytes go into a block of their own first, so a failed read returns before the
    // actor's status is touched.
    if (!old.read(serializer)) {
        return false;
    }
    Legacy::carryOver(Layout, old, actor.getActorStatus(), Target);
    return true;
}

template <const Legacy::CItemStatusLayout& Layout>
bool readOldItemBlocks(TvSerializer& serializer, Item::CItem& item) {
    return Legacy::readItemBlocks(serializer, Layout, item);
}

template <typename Controller> void readOldConditions(TvSerializer& serializer, Actor::CActor& actor) {
    // A temporary controller of the version's family reads the block and goes with it: the
    // actor keeps the condition defaults of its current class.
    Controller conditions(&actor);
    // The block must be read to its end although its values are dropped: the parts after it are
    // found only by position. Nothing is returned here, so a failed read has to be noticed from
    // the serializer.
    conditions.serialize(serializer);
}

// Version 5 carries the conditions over in the current form.
void readCurrentConditions(TvSerializer& serializer, Actor::CActor& actor) {
    // Unlike readOldConditions, this reads into the actor's own controller, so the stored
    // conditions stay with the actor.
    actor.getConditionController().serialize(serializer);
}

constexpr uint32_t kDroppedItemIDs[] = {630, 832, 110'331, 120'291};

// The fewest bytes of an item record: id, cell part with an empty name, the blocks, an empty
// contents count.
constexpr uint64_t itemRecordSize(uint64_t blocks) {
    // The fixed parts add 4 + 7 + 4 = 15 bytes to the blocks. Version 1 gives 324 + 96 + 15 = 435,
    // version 2 gives 196 + 48 + 15 = 259.
    return 4 + (1 + 2 + 4) + blocks + 4;
}

using Legacy::CActorLayout;
using Legacy::CItemLayout;
using Legacy::StatusTarget;
using Version4Conditions = Version4::Actor::Condition::CConditionController;

// minimum size, blocks, plain containers, unique id and signs, dropped items
constexpr CItemLayout kItems1{itemRecordSize(324 + 96), readCurrentItemBlocks, false, false, nullptr};
constexpr CItemLayout kItems2{itemRecordSize(196 + 48), readOldItemBlocks<Legacy::kItemStatus196>, false,
                              false, nullptr};
constexpr CItemLayout kItems3{itemRecordSize(316 + 56), readOldItemBlocks<Legacy::kItemStatus316>, true,
                              false, nullptr};
constexpr CItemLayout kItems4{itemRecordSize(304 + 56), readOldItemBlocks<Legacy::kItemStatus304>, true,
                              false, nullptr};
// Takes kMinimumItemRecordSize, as the sum in itemRecordSize has no place for the unique id and
// signs of this record. This is the only layout with a drop test; the other four pass null there.
constexpr CItemLayout kItems5{kMinimumItemRecordSize, readCurrentItemBlocks, true, true,
                              Version5::isDroppedItem};

// unique id and early items, motion and turn, status, conditions, items, plain held items,
// animations
constexpr CActorLayout kActor1{false,
                               false,
                               readCurrentStatus,
                               readOldConditions<Actor::Version1Condition::CConditionController>,
                               kItems1,
                               false,
                               4};
constexpr CActorLayout kActor2{false,
                               true,
                               readOldStatus<Legacy::kStatus64, StatusTarget::Actor>,
                               readOldConditions<Actor::Version2Condition::CConditionController>,
                               kItems2,
                               false,
                               4};
// The same 64-byte layout as version 2 with another target: here the stored attack goes to the
// current value only, while version 2 gives it to base and current alike.
constexpr CActorLayout kActor3{false,
                               true,
                               readOldStatus<Legacy::kStatus64, StatusTarget::ActorCurrentAttackOnly>,
                               readOldConditions<Version4Conditions>,
                               kItems3,
                               true,
                               4};
constexpr CActorLayout kActor4{false,
                               true,
                               readOldStatus<Legacy::kStatus220, StatusTarget::Actor>,
                               readOldConditions<Version4Conditions>,
                               kItems4,
                               true,
                               4};
// The first flag puts the items and equipment indices ahead of the setup within the actor record,
// so kVersion5 has the separate equipment section switched off.
constexpr CActorLayout kActor5{
    true, true, readOldStatus<Legacy::kStatus244, StatusTarget::Actor>, readCurrentConditions, kItems5,
    true, 5};

using Rankings = CLegacyFormat::Rankings;
using Storage = CLegacyFormat::Storage;

// version, counter, rankings, entry, signed money, money held, equipment, unidentified names,
// player paths, actor, rebuilt player, storage lists, plain storage, storage, dropped lists,
// bonus items, short dungeon block, result block, dungeon block again
const CLegacyFormat kVersion1{1,
                              false,
                              Rankings::None,
                              nullptr,
                              false,
                              false,
                              true,
                              false,
                              false,
                              kActor1,
                              false,
                              19,
                              false,
                              Storage::ByIndex,
                              0,
                              false,
                              false,
                              Legacy::kResultSetting1544,
                              true};
// Values are matched by position and many neighbours are bools, so a swapped pair still compiles
// and shows only as misread saves. Signed money, for one, is on in versions 2, 4 and 5 but off in
// 1 and 3.
const CLegacyFormat kVersion2{2,
                              false,
                              Rankings::FiveEntries,
                              &Legacy::kResultInfo2392,
                              true,
                              true,
                              true,
                              true,
                              false,
                              kActor2,
                              false,
                              13,
                              true,
                              Storage::ByIndex,
                              0,
                              false,
                              false,
                              Legacy::kResultSetting1684Version2,
                              false};
const CLegacyFormat kVersion3{3,
                              false,
                              Rankings::FiveEntries,
                              &Legacy::kResultInfo2404,
                              false,
                              true,
                              true,
                              true,
                              false,
                              kActor3,
                              false,
                              13,
                              true,
                              Storage::ByIndex,
                              0,
                              false,
                              true,
                              Legacy::kResultSetting1684,
                              true};
// The mask names lists 11 and 13: 1 << 11 is 2048 and 1 << 13 is 8192, together 10240. Both still
// count among the 14 lists and have to be read through, since the next section starts where a list
// ends.
const CLegacyFormat kVersion4{4,
                              false,
                              Rankings::Map,
                              &Legacy::kResultInfo2560,
                              true,
                              true,
                              true,
                              true,
                              false,
                              kActor4,
                              false,
                              14,
                              false,
                              Storage::ByIndex,
                              1u << 11 | 1u << 13,
                              false,
                              true,
                              Legacy::kResultSetting1684,
                              true};
// The counter, replaced paths, rebuilt player, bonus items and sorting by item type are switched
// on in this table only. With Storage::ByItemType the stored list number no longer decides where
// an item goes.
const CLegacyFormat kVersion5{5,
                              true,
                              Rankings::Map,
                              &Legacy::kResultInfo9232,
                              true,
                              true,
                              false,
                              true,
                              true,
                              kActor5,
                              true,
                              14,
                              true,
                              Storage::ByItemType,
                              0,
                              true,
                              false,
                              Legacy::kResultSetting1428,
                              true};

} // namespace

CVersion1GameSerializer::CVersion1GameSerializer(CLegacySaveDataController* controller)
    : CLegacyGameSerializer(controller, kVersion1) {}
CVersion2GameSerializer::CVersion2GameSerializer(CLegacySaveDataController* controller)
    : CLegacyGameSerializer(controller, kVersion2) {}
CVersion3GameSerializer::CVersion3GameSerializer(CLegacySaveDataController* controller)
    : CLegacyGameSerializer(controller, kVersion3) {}
CVersion4GameSerializer::CVersion4GameSerializer(CLegacySaveDataController* controller)
    : CLegacyGameSerializer(controller, kVersion4) {}
CVersion5GameSerializer::CVersion5GameSerializer(CLegacySaveDataController* controller)
    : CLegacyGameSerializer(controller, kVersion5) {}

// The three steps of version 2 must be called in the order of their declaration on one serializer,
// as each starts where the previous one stopped. A false from the first reader skips the second,
// so no later step can go on from there.
bool CVersion2GameSerializer::serializeGlobalData(TvSerializer& serializer) {
    return readGlobalTables(serializer) && readRankings(serializer);
}

bool CVersion2GameSerializer::serializePlayerData(TvSerializer& serializer) {
    return readMoneyAndNames(serializer);
}

bool CVersion2GameSerializer::deserializePlayerAndStorage(TvSerializer& serializer) {
    return readPlayer(serializer) && readStorage(serializer);
}

namespace {

bool actorOf(const CActorLayout& layout, TvSerializer& serializer, std::shared_ptr<Actor::CActor>& out) {
    Legacy::CItemBudget budget(CLegacyGameSerializer::kMaxItemRecords);
    return Legacy::readActor(serializer, layout, budget, out);
}

bool itemOf(const CItemLayout& layout, TvSerializer& serializer, std::shared_ptr<Item::CItem>& out) {
    Legacy::CItemBudget budget(CLegacyGameSerializer::kMaxItemRecords);
    // Reads into a local pointer, so a failed record leaves the caller's pointer as it was.
    std::shared_ptr<Item::CItem> item;
    if (!Legacy::readItem(serializer, layout, budget, item)) {
        return false;
    }
    out = std::move(item);
    return true;
}

} // namespace

bool deserializeVersion1Actor(TvSerializer& serializer, std::shared_ptr<Actor::CActor>& out) {
    return actorOf(kActor1, serializer, out);
}
bool deserializeVersion1Item(TvSerializer& serializer, std::shared_ptr<Item::CItem>& out) {
    return itemOf(kItems1, serializer, out);
}
bool deserializeVersion2Actor(TvSerializer& serializer, std::shared_ptr<Actor::CActor>& out) {
    return actorOf(kActor2, serializer, out);
}
bool deserializeVersion2Item(TvSerializer& serializer, std::shared_ptr<Item::CItem>& out) {
    return itemOf(kItems2, serializer, out);
}
bool deserializeVersion3Actor(TvSerializer& serializer, std::shared_ptr<Actor::CActor>& out) {
    return actorOf(kActor3, serializer, out);
}
bool deserializeVersion3Item(TvSerializer& serializer, std::shared_ptr<Item::CItem>& out) {
    return itemOf(kItems3, serializer, out);
}

namespace Version4 {
// The leading :: is needed: inside Version4, plain Actor would find the nested Version4::Actor
// namespace that holds the version 4 conditions.
bool deserializeActor(TvSerializer& serializer, std::shared_ptr<::Fenmoor::Actor::CActor>& out) {
    return actorOf(kActor4, serializer, out);
}
bool deserializeItem(TvSerializer& serializer, std::shared_ptr<Item::CItem>& out) {
    return itemOf(kItems4, serializer, out);
}
} // namespace Version4

namespace Version5 {

// Either test is enough. Id 832 is dropped whatever its shop id; an id outside the list is kept
// only with shop id -1, so a shop id of 0 drops it. The answer counts only once the item's status
// block has been read.
bool isDroppedItem(const Item::CItem& item) {
    return std::find(std::begin(kDroppedItemIDs), std::end(kDroppedItemIDs), item.getItemID()) !=
               std::end(kDroppedItemIDs) ||
           item.getItemStatus().getShopItemID() != -1;
}

bool deserializeActor(TvSerializer& serializer, std::shared_ptr<::Fenmoor::Actor::CActor>& out) {
    return actorOf(kActor5, serializer, out);
}

bool deserializeItem(TvSerializer& serializer, std::shared_ptr<Item::CItem>& out) {
    // A dropped item succeeds without an object, so the pointer is emptied first; otherwise the
    // caller could take its old one for the result. Unlike in itemOf, a failure therefore loses
    // the old pointer too.
    out.reset();
    Legacy::CItemBudget budget(CLegacyGameSerializer::kMaxItemRecords);
    return Legacy::readItem(serializer, kItems5, budget, out);
}

} // namespace Version5

} // namespace Fenmoor
