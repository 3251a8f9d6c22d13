/*
 * Loads a version 4 payload into the current game data, front to back. Two constant layouts tell
 * the shared legacy readers how an item and an actor record are built; the payload reader, the
 * accessors and the single-record functions use the same two, so a record is decoded alike by each
 * route. Each step starts where the one before stopped, so the order of calls is the file format.
 * The first failure ends the load with false, and what earlier steps stored is not undone here.
 */
#include "game/save/legacy/Version4GameSerializer.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/serializer/ObjectRecords.h"
#include "game/save/legacy/LegacyConditionFamily.h"
#include "game/save/legacy/LegacyRankings.h"
#include "game/save/legacy/LegacyRecords.h"
#include "game/save/legacy/LegacyResultBlocks.h"
#include "game/save/legacy/Version4Blocks.h"

namespace Fenmoor {

using Tavrin::Serialization::TvSerializer;

namespace {

// The block goes into a local first, so a failed read leaves the actor's status as it was.
bool readStatus(TvSerializer& serializer, Actor::CActor& actor) {
    Version4::CActorStatus status;
    serializer.read(status);
    if (serializer.hasFailed()) {
        return false;
    }
    Version4::carryOver(status, actor.getActorStatus());
    return true;
}

// Id, cell part with an empty name, the two blocks, an empty contents count.
constexpr Legacy::CItemLayout kItemLayout{
    4 + (1 + 2 + 4) + sizeof(Version4::CItemStatus) + sizeof(Version4::CFloatBlock) + 4,
    Legacy::readItemBlocks<Version4::CItemStatus, Version4::CFloatBlock>, true};
// Held items use the item layout above, whose size with empty name and contents is 4 + 7 + 304 +
// 56 + 4 = 375 bytes.
constexpr Legacy::CActorLayout kActorLayout{
    true, readStatus, Version4::Actor::Condition::CConditionController::readBlock, kItemLayout, true};

} // namespace

const Legacy::CActorLayout& CVersion4GameSerializer::actorLayout() {
    return kActorLayout;
}

const Legacy::CItemLayout& CVersion4GameSerializer::itemLayout() {
    return kItemLayout;
}

namespace Version4 {

bool deserializeActor(TvSerializer& serializer, std::shared_ptr<::Fenmoor::Actor::CActor>& out) {
    return Legacy::readActor(serializer, kActorLayout, out);
}

bool deserializeItem(TvSerializer& serializer, std::shared_ptr<Item::CItem>& out) {
    return Legacy::readItem(serializer, kItemLayout, out);
}

} // namespace Version4

bool CVersion4GameSerializer::readPayload(TvSerializer& serializer) {
    if (!readGlobalTables(serializer) ||
        !Legacy::readRankingMap<Version4::CResultInfo>(serializer, gameData(), Version4::convert)) {
        return false;
    }
    // Stored only after the check, so a failed read never replaces the money with this 0.
    int32_t money = 0;
    serializer.read(money);
    if (serializer.hasFailed()) {
        return false;
    }
    storeMoney(gameData(), money);
    // The indices precede the player in the file, so they wait here until readPlayer takes them.
    CEquipment equipment;
    if (!readEquipment(serializer, equipment) ||
        !serializeUnidentifiedItemInfos(serializer, gameData().getUnidentifiedItemMap()) ||
        !readPlayer(serializer, kActorLayout, equipment)) {
        return false;
    }
    // A dropped list must still be read to its end: skipping list 11 would make its bytes be taken
    // for list 12. Its items reach the callback with a null target and are released there.
    for (uint32_t list = 0; list < kStorageListCount; ++list) {
        CGameDataManager::ItemList* items =
            isDroppedStorageList(list) ? nullptr : gameData().getStorageItemList(static_cast<int32_t>(list));
        if (!Legacy::readItemList(serializer, kItemLayout, false, [items](std::shared_ptr<Item::CItem> item) {
                if (items != nullptr) {
                    items->push_back(std::move(item));
                }
            })) {
            return false;
        }
    }
    return readShortDungeonHandOver(serializer);
}

} // namespace Fenmoor
