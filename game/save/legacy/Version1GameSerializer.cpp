#include "game/save/legacy/Version1GameSerializer.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/item/Item.h"
#include "game/save/legacy/LegacyConditionFamily.h"
#include "game/save/legacy/LegacyRecords.h"
#include "game/save/legacy/LegacyResultBlocks.h"

namespace Fenmoor {

using Tavrin::Serialization::TvSerializer;

namespace {

// The blocks have the current layout; out-of-range values are clamped by the item's validate.
bool readItemBlocks(TvSerializer& serializer, Item::CItem& item) {
    serializer.read(item.getItemStatus());
    serializer.read(item.getOriginParam());
    return !serializer.hasFailed();
}

// The current layout; out-of-range values are clamped by the actor's validate.
bool readStatus(TvSerializer& serializer, Actor::CActor& actor) {
    serializer.read(actor.getActorStatus());
    return !serializer.hasFailed();
}

void readConditions(TvSerializer& serializer, Actor::CActor& actor) {
    Actor::Version1Condition::CConditionController conditions(&actor);
    conditions.serialize(serializer);
}

// Id, cell part with an empty name, the two blocks, an empty contents count.
constexpr Legacy::CItemLayout kItemLayout{4 + (1 + 2 + 4) + 324 + 96 + 4, readItemBlocks, false};
constexpr Legacy::CActorLayout kActorLayout{false, readStatus, readConditions, kItemLayout, false};

} // namespace

const Legacy::CActorLayout& CVersion1GameSerializer::actorLayout() {
    return kActorLayout;
}

const Legacy::CItemLayout& CVersion1GameSerializer::itemLayout() {
    return kItemLayout;
}

bool deserializeVersion1Actor(TvSerializer& serializer, std::shared_ptr<Actor::CActor>& result) {
    return Legacy::readActor(serializer, kActorLayout, result);
}

bool deserializeVersion1Item(TvSerializer& serializer, std::shared_ptr<Item::CItem>& result) {
    return Legacy::readItem(serializer, kItemLayout, result);
}

bool CVersion1GameSerializer::readPayload(TvSerializer& serializer) {
    if (!readGlobalTables(serializer)) {
        return false;
    }
    uint32_t money = 0;
    serializer.read(money);
    if (serializer.hasFailed()) {
        return false;
    }
    // Stored as the format kept it: version 1 had no limit on money.
    gameData().setStoredPlayerMoney(money);
    CEquipment equipment;
    if (!readEquipment(serializer, equipment) || !readPlayer(serializer, kActorLayout, equipment) ||
        !readStorageLists(serializer, kItemLayout, kStorageListCount, false) ||
        !readDungeonSetting(serializer) || !readADVMovieWorldMap(serializer)) {
        return false;
    }
    Version1::CResultSetting result;
    serializer.read(result);
    if (serializer.hasFailed()) {
        return false;
    }
    Version1::carryOver(result, settings().getResultSetting());
    // The dungeon block again: the second copy wins.
    return readDungeonSetting(serializer);
}

} // namespace Fenmoor
