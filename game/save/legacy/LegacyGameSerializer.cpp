#include "game/save/legacy/LegacyGameSerializer.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptSerializerScope.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/game/ResultInfo.h"
#include "game/data/game/ResultRanking.h"
#include "game/data/serializer/ObjectRecords.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/item/Sign.h"
#include "game/item/SignFactory.h"
#include "game/save/legacy/LegacyBlocks.h"
#include "game/save/legacy/LegacyRecords.h"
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

CLegacyGameSerializer::CLegacyGameSerializer(CLegacySaveDataController* controller,
                                             const CLegacyFormat& format)
    : m_pController(controller), m_pGameData(controller != nullptr ? controller->getGameData() : nullptr),
      m_format(format), m_pItemBudget(std::make_unique<Legacy::CItemBudget>(kMaxItemRecords)) {}

CLegacyGameSerializer::~CLegacyGameSerializer() = default;

bool CLegacyGameSerializer::deserialize(TvSerializer& serializer) {
    if (m_pGameData == nullptr || serializer.isWriting()) {
        return false;
    }
    m_pGameData->reset();
    *m_pItemBudget = Legacy::CItemBudget(kMaxItemRecords);
    return readPayload(serializer) && !serializer.hasFailed();
}

bool CLegacyGameSerializer::readPayload(TvSerializer& serializer) {
    if (m_format.hasCounter) {
        uint32_t counter = 0;
        serializer.read(counter);
        if (serializer.hasFailed()) {
            return false;
        }
        // Every actor and item made from here on draws its unique id from the file's counter.
        m_pGameData->setUniqueCounter(counter);
    }
    if (!readGlobalTables(serializer) || !readRankings(serializer) || !readMoneyAndNames(serializer) ||
        !readPlayer(serializer) || !readStorage(serializer)) {
        return false;
    }
    if (m_format.bonusItems) {
        addBonusItems();
    }
    return readHandOver(serializer);
}

bool CLegacyGameSerializer::readRankings(TvSerializer& serializer) {
    using Rankings = CLegacyFormat::Rankings;
    if (m_format.rankings == Rankings::None) {
        return true;
    }
    const Legacy::CResultInfoLayout& layout = *m_format.rankingEntry;
    if (m_format.rankings == Rankings::FiveEntries) {
        for (uint32_t i = 0; i < 5; ++i) {
            Legacy::CBlock old(layout.size);
            if (!old.read(serializer)) {
                return false;
            }
            Legacy::convert(layout, old, rankingEntry(i));
        }
        return true;
    }
    // The map: per dungeon path (a later equal key replaces an earlier one) a stored ranking of
    // 4 bytes that carry nothing, the header and three lists of five entries. The current game
    // keeps only the one under the empty path: header copied, old entry i of list j at place i
    // of list j, places 5 to 7 empty. Without such an entry the rankings stay as they were.
    constexpr uint32_t kLists = 3;
    constexpr uint32_t kEntries = 5;
    const size_t imageSize = 4 + sizeof(CResultRanking::Header) + size_t{kLists} * kEntries * layout.size;
    uint32_t count = 0;
    // Each entry holds at least an empty key (its terminator) and the image.
    if (!readCount(serializer, count, 2 + imageSize)) {
        return false;
    }
    std::vector<Legacy::CBlock> images;
    for (uint32_t i = 0; i < count; ++i) {
        std::u16string key;
        serializer.readString(key);
        Legacy::CBlock image(imageSize);
        if (serializer.hasFailed() || !image.read(serializer)) {
            return false;
        }
        // Only the empty path is kept; a later copy of it replaces the earlier one.
        if (key.empty()) {
            images.assign(1, std::move(image));
        }
    }
    if (images.empty()) {
        return true;
    }
    const Legacy::CBlock& old = images.front();
    auto ranking = std::make_unique<CResultRanking>();
    ranking->getHeader() = old.at<CResultRanking::Header>(4);
    for (uint32_t j = 0; j < kLists; ++j) {
        for (uint32_t i = 0; i < kEntries; ++i) {
            CResultInfo record;
            const size_t at = 4 + sizeof(CResultRanking::Header) + (size_t{j} * kEntries + i) * layout.size;
            Legacy::convert(layout, old.part(at, layout.size), record);
            ranking->getList(j)[i] = record;
        }
    }
    m_pGameData->getRankings().insert(u"", *ranking);
    return true;
}

bool CLegacyGameSerializer::readMoneyAndNames(TvSerializer& serializer) {
    uint32_t stored = 0;
    serializer.read(stored);
    if (serializer.hasFailed()) {
        return false;
    }
    if (!m_format.moneyHeldToLimit) {
        // Version 1 had no limit on money: the amount is kept as it was.
        m_pGameData->setStoredPlayerMoney(stored);
    } else {
        storeMoney(*m_pGameData,
                   m_format.signedMoney ? int64_t{static_cast<int32_t>(stored)} : int64_t{stored});
    }
    if (m_format.hasEquipment) {
        serializer.read(m_equipment.weapon);
        serializer.read(m_equipment.shield);
        serializer.read(m_equipment.amulet);
        if (serializer.hasFailed()) {
            return false;
        }
    }
    if (m_format.hasUnidentifiedNames &&
        !serializeUnidentifiedItemInfos(serializer, m_pGameData->getUnidentifiedItemMap())) {
        return false;
    }
    if (m_format.hasPlayerPaths) {
        std::u16string playerDirectory;
        std::u16string hudPath;
        serializer.readString(playerDirectory);
        serializer.readString(hudPath);
        if (serializer.hasFailed()) {
            return false;
        }
        // The game goes on with the default player, whatever player the file names.
        m_pGameData->setPlayerDirectory(CGameDataManager::kDefaultPlayerDirectory);
        m_pGameData->setPlayerHUDPath(CGameDataManager::kDefaultPlayerHUDPath);
    }
    return true;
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
    if (m_format.version >= 2) {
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

bool CLegacyGameSerializer::readPlayer(TvSerializer& serializer) {
    std::shared_ptr<Actor::CActor> loaded;
    if (!Legacy::readActor(serializer, m_format.actor, *m_pItemBudget, loaded)) {
        return false;
    }
    auto player = std::dynamic_pointer_cast<Actor::CPlayer>(loaded);
    if (!m_format.rebuildsPlayer) {
        // The game data holds a player: a record of another kind is one the current format
        // would not read back.
        if (!player) {
            return false;
        }
        m_pGameData->setPlayerObject(player);
        player->setupAnimation(u"");
        player->setEquippedIndices(m_equipment.weapon, m_equipment.shield, m_equipment.amulet);
        return true;
    }
    // The record lends only its inventory to a player built afresh, so a record of any kind
    // does; only a player can stand in the game data meanwhile.
    if (player) {
        m_pGameData->setPlayerObject(player);
    }
    loaded->setupAnimation(u"");
    auto rebuilt = std::make_shared<Actor::CPlayer>();
    // Its set-up result does not decide the load: the game goes on with the player the default
    // directory gives, as a new game does.
    rebuilt->setup(CGameDataManager::kDefaultPlayerDirectory);
    // Added one by one, so that each item hears the new player's events; the loaded actor's
    // registrations go with it.
    for (const auto& item : loaded->getItemList()) {
        rebuilt->addItem(item);
    }
    m_pGameData->setPlayerObject(std::move(rebuilt));
    return true;
}

bool CLegacyGameSerializer::readStorage(TvSerializer& serializer) {
    CGameDataManager& data = *m_pGameData;
    for (uint32_t list = 0; list < m_format.storageLists; ++list) {
        CGameDataManager::ItemList* items = nullptr;
        if ((m_format.droppedStorageLists >> list & 1u) == 0) {
            items = data.getStorageItemList(static_cast<int32_t>(list));
        }
        const bool byType = m_format.storage == CLegacyFormat::Storage::ByItemType;
        if (!Legacy::readItemList(serializer, m_format.actor.items, *m_pItemBudget,
                                  m_format.storageMustBePlain,
                                  [&data, items, byType](std::shared_ptr<Item::CItem> item) {
                                      // By type: an item of no storable type is dropped.
                                      CGameDataManager::ItemList* target =
                                          byType ? data.getStorageItemList(item->getItemType()) : items;
                                      if (target != nullptr) {
                                          target->push_back(std::move(item));
                                      }
                                  })) {
            return false;
        }
    }
    return true;
}

void CLegacyGameSerializer::addBonusItems() {
    const int32_t clears = m_pGameData->getGlobalInt(kBonusCounterInteger);
    CGameDataManager::ItemList& bonusList = *m_pGameData->getStorageItemList(kBonusStorageList);
    const Item::Sign::CSignFactory* signs = CGameManager::getInstance()->getSignFactory();
    for (int32_t i = 0; i < 2 && i < clears; ++i) {
        std::shared_ptr<Item::CItem> item = createItem(kBonusItemID);
        std::shared_ptr<Item::Sign::CSign> sign =
            item && signs != nullptr ? signs->createSign(kBonusSignIDs[i]) : nullptr;
        if (!item || !sign) {
            continue;
        }
        item->getItemStatus().setMaxSignCount(1);
        item->addSign(sign.get(), true);
        bonusList.push_back(std::move(item));
    }
}

bool CLegacyGameSerializer::readHandOver(TvSerializer& serializer) {
    if (!readDungeonSetting(serializer) || !readADVMovieWorldMap(serializer)) {
        return false;
    }
    Legacy::CBlock result(m_format.resultSetting.size);
    if (!result.read(serializer)) {
        return false;
    }
    // The dungeon block again, when the format has it: the second copy wins.
    if (m_format.dungeonBlockAgain && !readDungeonSetting(serializer)) {
        return false;
    }
    Legacy::carryOver(m_format.resultSetting, result, settings().getResultSetting());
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
    if (m_format.shortDungeonBlock) {
        // Flag, a padding byte, the dungeon script path: only the flag is carried over.
        Legacy::CBlock dungeon(258);
        if (!dungeon.read(serializer)) {
            return false;
        }
        settings().getDungeonSetting().resume = dungeon.at<uint8_t>(0);
        return true;
    }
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

std::shared_ptr<Actor::CActor> CLegacyGameSerializer::createActor(int32_t kind) {
    return createActorOfType(kind);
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
