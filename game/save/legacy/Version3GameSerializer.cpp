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

bool readItemBlocks(TvSerializer& serializer, Item::CItem& item) {
    Version3::CItemStatus status;
    Version4::CFloatBlock weights;
    serializer.read(status);
    serializer.read(weights);
    if (serializer.hasFailed()) {
        return false;
    }
    Version3::carryOver(status, item);
    // The first 14 of the 24 weights; the others keep the factory's values.
    Version4::carryOver(weights, item);
    return true;
}

bool readStatus(TvSerializer& serializer, Actor::CActor& actor) {
    Version3::CActorStatus status;
    serializer.read(status);
    if (serializer.hasFailed()) {
        return false;
    }
    Version3::carryOver(status, actor.getActorStatus(), Version3::AttackCarryOver::CurrentOnly);
    return true;
}

void readConditions(TvSerializer& serializer, Actor::CActor& actor) {
    Version4::Actor::Condition::CConditionController conditions(&actor);
    conditions.serialize(serializer);
}

// Id, cell part with an empty name, the two blocks, an empty contents count.
constexpr Legacy::CItemLayout kItemLayout{4 + (1 + 2 + 4) + sizeof(Version3::CItemStatus) +
                                              sizeof(Version4::CFloatBlock) + 4,
                                          readItemBlocks, true};
constexpr Legacy::CActorLayout kActorLayout{true, readStatus, readConditions, kItemLayout, true};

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

bool deserializeVersion3Item(TvSerializer& serializer, std::shared_ptr<Item::CItem>& result) {
    return Legacy::readItem(serializer, kItemLayout, result);
}

bool CVersion3GameSerializer::readPayload(TvSerializer& serializer) {
    if (!readGlobalTables(serializer)) {
        return false;
    }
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
    CEquipment equipment;
    if (!readEquipment(serializer, equipment)) {
        return false;
    }
    if (!serializeUnidentifiedItemInfos(serializer, gameData().getUnidentifiedItemMap()) ||
        !readPlayer(serializer, kActorLayout, equipment) ||
        !readStorageLists(serializer, kItemLayout, kStorageListCount, true)) {
        return false;
    }

    Version3::CDungeonSetting dungeon;
    serializer.read(dungeon);
    if (serializer.hasFailed() || !readADVMovieWorldMap(serializer)) {
        return false;
    }
    Version2::CResultSetting result;
    serializer.read(result);
    // The block comes again at the end; the second copy is the one carried over.
    serializer.read(dungeon);
    if (serializer.hasFailed()) {
        return false;
    }
    CSettingDataManager& blocks = settings();
    Version3::carryOver(dungeon, blocks.getDungeonSetting());
    Version2::carryOverVersion3(result, blocks.getResultSetting());
    return true;
}

} // namespace Fenmoor
