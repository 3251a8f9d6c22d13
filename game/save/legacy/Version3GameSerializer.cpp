/*
 * Reads a version 3 payload into the game data, the ranking and the settings, in the order it was
 * stored. The two layouts name the block readers for a record, and readPayload shares them with
 * the single-record functions. Some blocks are the same as in version 4: items use its weight
 * block and actors its condition reader. The first failure ends the load, since a later step would
 * start at the wrong place in the stream.
 */
#include "game/save/legacy/Version3GameSerializer.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/game/ResultInfo.h"
#include "game/data/serializer/ObjectRecords.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/save/legacy/LegacyConditionFamily.h"
#include "game/save/legacy/LegacyRecords.h"
#include "game/save/legacy/LegacyResultBlocks.h"
#include "game/save/legacy/Version3Blocks.h"
#include "game/save/legacy/Version4Blocks.h"

namespace Fenmoor {

using Tavrin::Serialization::TvSerializer;

namespace {

bool readStatus(TvSerializer& serializer, Actor::CActor& actor) {
    Version3::CActorStatus status;
    serializer.read(status);
    if (serializer.hasFailed()) {
        return false;
    }
    // The block is the one version 2 uses, but the mode differs: BaseAndCurrent here would
    // overwrite the base attack and defense that the actor's setup gave.
    Version3::carryOver(status, actor.getActorStatus(), Version3::AttackCarryOver::CurrentOnly);
    return true;
}

// Id, cell part with an empty name, the two blocks, an empty contents count.
constexpr Legacy::CItemLayout kItemLayout{
    4 + (1 + 2 + 4) + sizeof(Version3::CItemStatus) + sizeof(Version4::CFloatBlock) + 4,
    Legacy::readItemBlocks<Version3::CItemStatus, Version4::CFloatBlock>, true};
// The last flag is true because actors of this version hold plain items only, unlike those of
// version 2.
constexpr Legacy::CActorLayout kActorLayout{
    true, readStatus, Version4::Actor::Condition::CConditionController::readBlock, kItemLayout, true};

} // namespace

const Legacy::CActorLayout& CVersion3GameSerializer::actorLayout() {
    return kActorLayout;
}

const Legacy::CItemLayout& CVersion3GameSerializer::itemLayout() {
    return kItemLayout;
}

bool deserializeVersion3Actor(TvSerializer& serializer, std::shared_ptr<Actor::CActor>& result) {
    return Legacy::readActor(serializer, kActorLayout, result);
}

// The caller's pointer goes directly to readItem, without the local that version 2 uses, so its
// content after a failure is whatever readItem leaves there.
bool deserializeVersion3Item(TvSerializer& serializer, std::shared_ptr<Item::CItem>& result) {
    return Legacy::readItem(serializer, kItemLayout, result);
}

bool CVersion3GameSerializer::readPayload(TvSerializer& serializer) {
    if (!readGlobalTables(serializer)) {
        return false;
    }
    // Each entry is read whole and checked before it is converted, so a broken entry does not
    // reach the ranking; those before it are already in place.
    for (uint32_t i = 0; i < kRankingEntryCount; ++i) {
        Version3::CResultInfo old;
        serializer.read(old);
        if (serializer.hasFailed()) {
            return false;
        }
        Version3::convert(old, rankingEntry(i));
    }
    uint32_t money = 0;
    serializer.read(money);
    if (serializer.hasFailed()) {
        return false;
    }
    storeMoney(gameData(), money);
    // A local is enough here, as the indices are read and used within this one call. They must be
    // filled before readPlayer, which takes them along with the actor layout.
    CEquipment equipment;
    if (!readEquipment(serializer, equipment)) {
        return false;
    }
    // The operands run left to right and stop at the first failure, which matches the stored order
    // of names, player and lists.
    if (!serializeUnidentifiedItemInfos(serializer, gameData().getUnidentifiedItemMap()) ||
        !readPlayer(serializer, kActorLayout, equipment) ||
        !readStorageLists(serializer, kItemLayout, kStorageListCount, true)) {
        return false;
    }
    return readShortDungeonHandOver(serializer);
}

} // namespace Fenmoor
