/*
 * Reads a version 2 payload from front to back into the game data, the ranking and the settings.
 * readPayload chains the steps in stored order, and the first failure ends the load; nothing here
 * undoes what earlier steps have stored. Old blocks are read into locals and converted only after
 * the failure check. m_equipment carries the equipment indices from serializePlayerData to
 * deserializePlayerAndStorage, so the first must run before the second.
 */
#include "game/save/legacy/Version2GameSerializer.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/game/ResultInfo.h"
#include "game/data/serializer/ObjectRecords.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/save/legacy/LegacyConditionFamily.h"
#include "game/save/legacy/LegacyRecords.h"
#include "game/save/legacy/LegacyResultBlocks.h"
#include "game/save/legacy/Version2Blocks.h"
#include "game/save/legacy/Version3Blocks.h"

namespace Fenmoor {

using Tavrin::Serialization::TvSerializer;

namespace {

bool readStatus(TvSerializer& serializer, Actor::CActor& actor) {
    Version3::CActorStatus status;
    serializer.read(status);
    if (serializer.hasFailed()) {
        return false;
    }
    // Version 3 saves use the same status block with CurrentOnly; here the single attack and
    // defense also replace the base values.
    Version3::carryOver(status, actor.getActorStatus(), Version3::AttackCarryOver::BaseAndCurrent);
    return true;
}

void readConditions(TvSerializer& serializer, Actor::CActor& actor) {
    Actor::Version2Condition::CConditionController conditions(&actor);
    conditions.serialize(serializer);
}

// Id, cell part with an empty name, the two blocks, an empty contents count.
constexpr Legacy::CItemLayout kItemLayout{
    4 + (1 + 2 + 4) + sizeof(Version2Item::CItemStatus) + sizeof(Version2Item::CWeights) + 4,
    Legacy::readItemBlocks<Version2Item::CItemStatus, Version2Item::CWeights>, false};
// The last flag is false because an actor of this version may hold any item; version 3 passes
// true.
constexpr Legacy::CActorLayout kActorLayout{true, readStatus, readConditions, kItemLayout, false};

} // namespace

const Legacy::CActorLayout& CVersion2GameSerializer::actorLayout() {
    return kActorLayout;
}

// The smallest record in this layout, with an empty name and no contents, takes 4 + 7 + 196 + 48 +
// 4 = 259 bytes.
const Legacy::CItemLayout& CVersion2GameSerializer::itemLayout() {
    return kItemLayout;
}

bool deserializeVersion2Actor(TvSerializer& serializer, std::shared_ptr<Actor::CActor>& out) {
    return Legacy::readActor(serializer, kActorLayout, out);
}

bool deserializeVersion2Item(TvSerializer& serializer, std::shared_ptr<Item::CItem>& out) {
    // A local receives the record and is moved to out only after success, so the caller's pointer
    // does not depend on what readItem leaves behind when it fails.
    std::shared_ptr<Item::CItem> item;
    if (!Legacy::readItem(serializer, kItemLayout, item)) {
        return false;
    }
    out = std::move(item);
    return true;
}

bool CVersion2GameSerializer::serializeGlobalData(TvSerializer& serializer) {
    if (!readGlobalTables(serializer)) {
        return false;
    }
    // Result i goes straight into ranking entry i. If the read of result 3 fails, entries 0 to 2
    // have already been converted.
    for (uint32_t i = 0; i < kRankingEntryCount; ++i) {
        Version2::CResultInfo old;
        serializer.read(old);
        if (serializer.hasFailed()) {
            return false;
        }
        Version2::convert(old, rankingEntry(i));
    }
    return true;
}

bool CVersion2GameSerializer::serializePlayerData(TvSerializer& serializer) {
    // Signed in this version, while versions 1 and 3 read an unsigned value of the same size.
    int32_t money = 0;
    serializer.read(money);
    if (serializer.hasFailed()) {
        return false;
    }
    storeMoney(gameData(), money);
    // The indices are only kept here, because the unidentified names lie between them and the
    // player in the stream.
    return readEquipment(serializer, m_equipment) &&
           serializeUnidentifiedItemInfos(serializer, gameData().getUnidentifiedItemMap());
}

bool CVersion2GameSerializer::deserializePlayerAndStorage(TvSerializer& serializer) {
    // The && keeps the stream order: the lists start where the player's record ends, so they
    // cannot be read after a failed player.
    return readPlayer(serializer, kActorLayout, m_equipment) &&
           readStorageLists(serializer, kItemLayout, kStorageListCount, true);
}

bool CVersion2GameSerializer::readPayload(TvSerializer& serializer) {
    if (!serializeGlobalData(serializer) || !serializePlayerData(serializer) ||
        !deserializePlayerAndStorage(serializer) || !readDungeonSetting(serializer) ||
        !readADVMovieWorldMap(serializer)) {
        return false;
    }
    Version2::CResultSetting result;
    serializer.read(result);
    if (serializer.hasFailed()) {
        return false;
    }
    // Reached only with a complete block, so a short read cannot put the local's initial values
    // into the result setting.
    Version2::carryOverVersion2(result, settings().getResultSetting());
    return true;
}

} // namespace Fenmoor
