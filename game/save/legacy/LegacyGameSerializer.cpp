#include "game/save/legacy/LegacyGameSerializer.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Enemy.h"
#include "game/actor/NonPlayer.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptSerializerScope.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/game/ResultInfo.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/item/ItemFactory.h"
#include "game/save/legacy/LegacyRecords.h"
#include "game/save/legacy/LegacyResultBlocks.h"
#include "game/save/legacy/LegacySaveDataController.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Fenmoor {

using Tavrin::Serialization::TvSerializer;

namespace {

constexpr uint32_t kSuspendedFlag = 15;
constexpr uint32_t kSuspendTokenInteger = 16;
constexpr uint32_t kSavedSceneInteger = 17;
// The dungeon scene: the scene a continued old save goes on to.
constexpr int32_t kDungeonScene = 7;

} // namespace

CLegacyGameSerializer::CLegacyGameSerializer(CLegacySaveDataController* controller)
    : m_pController(controller), m_pGameData(controller != nullptr ? controller->getGameData() : nullptr) {}

CLegacyGameSerializer::~CLegacyGameSerializer() = default;

bool CLegacyGameSerializer::deserialize(TvSerializer& serializer) {
    if (m_pGameData == nullptr || serializer.isWriting()) {
        return false;
    }
    m_pGameData->reset();
    return readPayload(serializer) && !serializer.hasFailed();
}

bool CLegacyGameSerializer::readGlobalTables(TvSerializer& serializer) {
    constexpr uint32_t count = CGameDataManager::kGlobalCount;
    if (!serializer.checkCount(count, sizeof(uint8_t) + sizeof(int32_t) + sizeof(float))) {
        return false;
    }
    CGameDataManager& data = *m_pGameData;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t flag = 0;
        serializer.read(flag);
        data.setGlobalFlag(i, flag);
    }
    for (uint32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        serializer.read(value);
        data.setGlobalInt(i, value);
    }
    for (uint32_t i = 0; i < count; ++i) {
        float value = 0.0f;
        serializer.read(value);
        data.setGlobalFloat(i, value);
    }
    if (serializer.hasFailed()) {
        return false;
    }
    if (m_pController != nullptr && m_pController->getVersion() >= 2) {
        data.setGlobalFlag(kSuspendedFlag, 0);
        data.setGlobalInt(kSuspendTokenInteger, 0);
        data.setGlobalInt(kSavedSceneInteger, kDungeonScene);
    }
    return true;
}

CResultInfo& CLegacyGameSerializer::rankingEntry(uint32_t index) {
    CResultRanking* ranking = m_pGameData->getRanking(u"");
    if (ranking == nullptr) {
        const auto fresh = std::make_unique<CResultRanking>();
        ranking = &m_pGameData->getRankings().insert(u"", *fresh);
    }
    return ranking->getList(CResultRanking::kScoreList)[index % CResultRanking::kListLength];
}

bool CLegacyGameSerializer::readEquipment(TvSerializer& serializer, CEquipment& equipment) {
    serializer.read(equipment.weapon);
    serializer.read(equipment.shield);
    serializer.read(equipment.amulet);
    return !serializer.hasFailed();
}

bool CLegacyGameSerializer::readPlayer(TvSerializer& serializer, const Legacy::CActorLayout& layout,
                                       const CEquipment& equipment) {
    std::shared_ptr<Actor::CActor> actor;
    if (!Legacy::readActor(serializer, layout, actor)) {
        return false;
    }
    auto player = std::dynamic_pointer_cast<Actor::CPlayer>(actor);
    if (!player) {
        return false;
    }
    m_pGameData->setPlayerObject(player);
    player->setupAnimation(u"");
    player->setEquippedIndices(equipment.weapon, equipment.shield, equipment.amulet);
    return true;
}

bool CLegacyGameSerializer::readStorageLists(TvSerializer& serializer, const Legacy::CItemLayout& layout,
                                             uint32_t listCount, bool mustBePlain) {
    for (uint32_t list = 0; list < listCount; ++list) {
        CGameDataManager::ItemList& items = *m_pGameData->getStorageItemList(static_cast<int32_t>(list));
        if (!Legacy::readItemList(
                serializer, layout, mustBePlain,
                [&items](std::shared_ptr<Item::CItem> item) { items.push_back(std::move(item)); })) {
            return false;
        }
    }
    return true;
}

CSettingDataManager& CLegacyGameSerializer::settings() {
    if (auto* installed = dynamic_cast<CSettingDataManager*>(CGameManager::getInstance()->getSettingData())) {
        return *installed;
    }
    if (!m_pScratchSettings) {
        m_pScratchSettings = std::make_unique<CSettingDataManager>();
    }
    return *m_pScratchSettings;
}

bool CLegacyGameSerializer::readDungeonSetting(TvSerializer& serializer) {
    CDungeonSetting dungeon;
    serializer.read(dungeon);
    if (serializer.hasFailed()) {
        return false;
    }
    dungeon.dungeonScriptPath.assign(dungeon.dungeonScriptPath.view());
    settings().getDungeonSetting() = dungeon;
    return true;
}

bool CLegacyGameSerializer::readADVMovieWorldMap(TvSerializer& serializer) {
    // Each block is taken only when it was read whole: a short read leaves the current one.
    CADVSetting adv;
    CMovieSetting movie;
    CWorldMapSetting worldMap;
    CSettingDataManager& blocks = settings();
    serializer.read(adv);
    if (serializer.hasFailed()) {
        return false;
    }
    adv.scriptFilePath.assign(adv.scriptFilePath.view());
    blocks.getADVSetting() = adv;
    serializer.read(movie);
    if (serializer.hasFailed()) {
        return false;
    }
    movie.movieFilePath.assign(movie.movieFilePath.view());
    blocks.getMovieSetting() = movie;
    serializer.read(worldMap);
    if (serializer.hasFailed()) {
        return false;
    }
    // Every text from the file ends in a 0 unit, whatever the file held.
    worldMap.previousDungeonScriptPath.assign(worldMap.previousDungeonScriptPath.view());
    worldMap.nextDungeonScriptPath.assign(worldMap.nextDungeonScriptPath.view());
    blocks.getWorldMapSetting() = worldMap;
    return true;
}

bool CLegacyGameSerializer::readShortDungeonHandOver(TvSerializer& serializer) {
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

std::shared_ptr<Actor::CActor> CLegacyGameSerializer::createActor(int32_t kind) {
    switch (kind) {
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

std::shared_ptr<Actor::CActor> CLegacyGameSerializer::createActor(int32_t kind,
                                                                  const std::u16string& directory) {
    std::shared_ptr<Actor::CActor> actor = createActor(kind);
    if (actor == nullptr || !actor->setup(directory)) {
        return nullptr;
    }
    return actor;
}

std::shared_ptr<Item::CItem> CLegacyGameSerializer::createItem(uint32_t itemID) {
    const Item::CItemFactory* factory = CGameManager::getInstance()->getItemFactory();
    return factory != nullptr ? factory->createItem(itemID) : nullptr;
}

bool CLegacyGameSerializer::readCount(TvSerializer& serializer, uint32_t& count, uint64_t minimumSize) {
    count = 0;
    serializer.read(count);
    return !serializer.hasFailed() && serializer.checkCount(count, std::max<uint64_t>(minimumSize, 1));
}

bool CLegacyGameSerializer::readScriptData(Actor::CActor& actor, TvSerializer& serializer) {
    {
        // The script reaches the serializer only while it is registered as a live handle.
        const CScriptSerializerScope scope(serializer);
        actor.callCommand(u"deserialize", {&serializer});
    }
    return !serializer.hasFailed();
}

void CLegacyGameSerializer::applyRankingOutcome(CResultInfo& record, uint8_t retired, uint8_t returned,
                                                bool anyClear, bool meltdown) {
    record.retired = retired;
    record.returned = returned;
    record.cleared = anyClear ? 1 : 0;
    record.dead = retired == 0 && returned == 0 && !anyClear ? 1 : 0;
    if (meltdown) {
        record.dead = 1;
        record.causeText.assign(kMeltdownCause);
        record.backgroundPath.assign(kMeltdownBackground);
    }
}

namespace {

// The value held to 0..high; a NaN is 0.
float heldTo(float value, float high) {
    if (std::isnan(value) || value < 0.0f) {
        return 0.0f;
    }
    return std::min(value, std::max(high, 0.0f));
}

// The status is a stored byte image whose setters would clamp these three to 0 in a record;
// they are written at their offsets in it (the status tests pin the layout).
constexpr size_t kLifeOffset = 16;
constexpr size_t kHungerPointOffset = 24;
constexpr size_t kPowerOffset = 52;

void storeFloat(Actor::CActorStatus& status, size_t offset, float value) {
    std::memcpy(reinterpret_cast<unsigned char*>(&status) + offset, &value, sizeof value);
}

} // namespace

void CLegacyGameSerializer::storeRecordVitals(Actor::CActorStatus& status, float life, float hungerPoint,
                                              float power) {
    storeFloat(status, kLifeOffset, heldTo(life, status.getMaxLife()));
    storeFloat(status, kHungerPointOffset, heldTo(hungerPoint, status.getMaxHungerPoint()));
    storeFloat(status, kPowerOffset, heldTo(power, kRecordMaxPower));
}

void CLegacyGameSerializer::storeMoney(CGameDataManager& gameData, int64_t money) {
    gameData.setPlayerMoney(money);
}

} // namespace Fenmoor
