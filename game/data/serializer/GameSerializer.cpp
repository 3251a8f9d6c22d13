/*
 * Writes the game data as one sequence of fields and reads it back in the same order into the live
 * managers. The order is the format: a field added or moved in serialize needs the same change in
 * deserialize. The globals and the dungeon records share one function for both directions, while
 * rankings, actor and storage lists have a writer and a reader each. Loading resets the game data
 * first and fills it as it goes, so a load that returns false leaves it partly filled.
 */
#include "game/data/serializer/GameSerializer.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/record/RecordManager.h"
#include "game/data/record/RecordNotice.h"
#include "game/data/serializer/ObjectRecords.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/item/Autocomp.h"
#include "game/item/Item.h"

#include <array>
#include <memory>
#include <string>

namespace Fenmoor {

using Tavrin::Serialization::TvSerializer;

namespace {

// A stored ranking: 4 bytes that carry nothing, then the ranking's header and lists.
constexpr uint32_t kRankingReservedBytes = 4;
// The leading 2 stands for the path string without its characters, so this is the least a stored
// ranking takes; three of them need at least 706,002 bytes.
constexpr uint64_t kRankingRecordSize =
    2 + kRankingReservedBytes + CResultRanking::kHeaderSize +
    uint64_t{CResultRanking::kListCount} * CResultRanking::kListLength * sizeof(CResultInfo);
// Pins the stored layout: a change to the list counts or to CResultInfo stops the build instead of
// shifting every field after the rankings. The 235,332 includes the 4 reserved bytes.
static_assert(kRankingRecordSize == 2 + 235'332);

} // namespace

// A manager that is absent or of another type becomes null through the cast. Without game data
// both directions refuse to run; settings and records may be null.
CGameSerializer::CParts CGameSerializer::partsOfTheGame() {
    CGameManager* game = CGameManager::getInstance();
    CParts parts;
    parts.gameData = dynamic_cast<CGameDataManager*>(game->getGameData());
    parts.settings = dynamic_cast<CSettingDataManager*>(game->getSettingData());
    {
        CFrameGuard lock(game->getFrameLock());
        if (auto* notice = dynamic_cast<Record::CRecordNotice*>(game->getRecordNotice())) {
            parts.records = notice->getRecordManager();
        }
    }
    // Asked when a save runs, not when the parts are gathered, so the scene stored is the one
    // current at that moment.
    parts.currentSceneID = [game] { return game->getSceneController().getCurrentSceneID(); };
    parts.rebuildWordTree = [] { Autocomp::rebuild(); };
    // Emptied first: after a load the tree holds only the loaded game's words.
    parts.reloadWordTree = [] { Autocomp::reload(); };
    return parts;
}

CGameSerializer::CGameSerializer(CParts parts) : m_parts(std::move(parts)) {}

CGameSerializer::~CGameSerializer() = default;

// Works in both directions: each value is fetched, passed through the serializer and stored back,
// which changes it only when reading. Failures are not tested here, so the loading caller must
// check hasFailed afterwards.
void CGameSerializer::serializeGlobals(TvSerializer& serializer) {
    CGameDataManager& data = *m_parts.gameData;
    for (uint32_t i = 0; i < CGameDataManager::kGlobalCount; ++i) {
        uint8_t flag = data.getGlobalFlag(i);
        serializer.serializeValue(flag);
        data.setGlobalFlag(i, flag);
    }
    for (uint32_t i = 0; i < CGameDataManager::kGlobalCount; ++i) {
        int32_t value = data.getGlobalInt(i);
        serializer.serializeValue(value);
        data.setGlobalInt(i, value);
    }
    for (uint32_t i = 0; i < CGameDataManager::kGlobalCount; ++i) {
        float value = data.getGlobalFloat(i);
        serializer.serializeValue(value);
        data.setGlobalFloat(i, value);
    }
}

bool CGameSerializer::serializeRankings(TvSerializer& serializer) {
    CGameDataManager::RankingMap& rankings = m_parts.gameData->getRankings();
    serializer.write(static_cast<uint32_t>(rankings.size()));
    for (auto& node : rankings) {
        serializer.writeString(node.key);
        serializer.write(uint32_t{0});
        node.value.serialize(serializer);
    }
    return true;
}

bool CGameSerializer::deserializeRankings(TvSerializer& serializer) {
    uint32_t count = 0;
    serializer.read(count);
    // The count comes from the file, so it is checked against the record size before it drives the
    // loop.
    if (serializer.hasFailed() || !serializer.checkCount(count, kRankingRecordSize)) {
        return false;
    }
    CGameDataManager::RankingMap& rankings = m_parts.gameData->getRankings();
    for (uint32_t i = 0; i < count; ++i) {
        std::u16string path;
        uint32_t reserved = 0;
        // A fresh ranking for each record, so nothing carries over from the one before; on the
        // heap, as its stored form alone is about 235 KB.
        auto ranking = std::make_unique<CResultRanking>();
        serializer.readString(path);
        serializer.read(reserved);
        ranking->serialize(serializer);
        // Tested before the insert, so a record cut short never enters the map; the rankings
        // inserted earlier stay.
        if (serializer.hasFailed()) {
            return false;
        }
        rankings.insert(path, *ranking);
    }
    return true;
}

// No count is stored with these entries, so the number of infos is part of the format and must be
// the same when saving and loading.
void CGameSerializer::serializeDungeonRecords(TvSerializer& serializer) {
    for (CAttainedDungeonInfo& info : m_parts.gameData->getAttainedDungeonInfos()) {
        serializer.serializeValue(info.attained);
        serializer.serializeValue(info.attainedFloorNumber);
    }
}

// Refuses a reading serializer, missing game data or a missing player before writing a byte. A
// failure in the actor or an item list comes later and leaves a partial payload that the caller
// must not use.
bool CGameSerializer::serialize(TvSerializer& serializer) {
    if (m_parts.gameData == nullptr || !serializer.isWriting()) {
        return false;
    }
    CGameDataManager& data = *m_parts.gameData;
    const std::shared_ptr<Actor::CPlayer> player = data.getPlayerObject();
    if (!player) {
        return false;
    }
    // Set before serializeGlobals runs, because the scene ID travels in the file as one of the
    // global integers. It is -1 when no scene source was given.
    data.setGlobalInt(CGameDataManager::kSavedSceneID,
                      m_parts.currentSceneID ? m_parts.currentSceneID() : -1);

    // Without a record manager the zeroed flags are still written, so that the following fields
    // keep their places.
    Record::UnlockFlags unlocks{};
    if (m_parts.records != nullptr) {
        m_parts.records->getUnlockFlags(unlocks);
    }
    serializer.write(unlocks);
    serializer.write(data.getUniqueCounter());
    serializeGlobals(serializer);
    serializer.write(data.getShrineMoney());
    serializer.write(data.getDefeatCount());
    serializeRankings(serializer);
    serializer.serializeMap(data.getCutInFlags(), false);
    data.getItemCollectFlags().serialize(serializer);
    if (m_parts.rebuildWordTree) {
        m_parts.rebuildWordTree();
    }
    data.getItemUseFlags().serialize(serializer);
    serializer.write(data.getRecipeFlags());
    serializeDungeonRecords(serializer);

    serializer.write(data.getPlayerMoney());
    data.setPlayerMoney(data.getPlayerMoney());
    serializeUnidentifiedItemInfos(serializer, data.getUnidentifiedItemMap());
    serializer.writeString(data.getPlayerDirectory());
    serializer.writeString(data.getPlayerHUDPath());
    serializer.write(data.getTotalKillCount());
    serializer.serializeVector(data.getExploredFloors(), false);

    if (!serializeActor(serializer, *player)) {
        return false;
    }
    for (uint32_t list = 0; list < CGameDataManager::kStorageListCount; ++list) {
        if (!serializeItemList(serializer, *data.getStorageItemList(static_cast<int32_t>(list)))) {
            return false;
        }
    }
    // Without a settings manager a default one is written, which keeps the block in the file for
    // deserialize to read.
    CSettingDataManager empty;
    CSettingDataManager& settings = m_parts.settings != nullptr ? *m_parts.settings : empty;
    // A storedDungeon replaces the hand-over block in the file only; a suspend uses it to write
    // its altered copy while the block in play stays as it is.
    settings.write(serializer,
                   m_parts.storedDungeon != nullptr ? *m_parts.storedDungeon : settings.getDungeonSetting());
    return true;
}

bool CGameSerializer::deserialize(TvSerializer& serializer) {
    if (m_parts.gameData == nullptr || serializer.isWriting()) {
        return false;
    }
    CGameDataManager& data = *m_parts.gameData;
    // Comes before the first read, so even a file that fails at once costs the game in memory. The
    // rankings and storage lists below are added to, not replaced, and rely on starting empty.
    data.reset();

    Record::UnlockFlags unlocks{};
    serializer.read(unlocks);
    if (serializer.hasFailed()) {
        return false;
    }
    // Reached only once the flags were read whole, so a file cut short here leaves the record
    // manager as it was.
    if (m_parts.records != nullptr) {
        m_parts.records->setUnlockFlags(unlocks);
    }
    // Making the objects below draws unique ids; each gets its stored one back, and the
    // counter is put back to the stored value at the end.
    uint32_t uniqueCounter = 0;
    serializer.read(uniqueCounter);
    serializeGlobals(serializer);
    uint32_t shrineMoney = 0;
    uint32_t defeatCount = 0;
    serializer.read(shrineMoney);
    serializer.read(defeatCount);
    // Also covers the globals, which serializeGlobals stored without a test of its own.
    if (serializer.hasFailed()) {
        return false;
    }
    data.setUniqueCounter(uniqueCounter);
    data.setShrineMoney(shrineMoney);
    data.setDefeatCount(defeatCount);
    if (!deserializeRankings(serializer)) {
        return false;
    }
    serializer.serializeMap(data.getCutInFlags(), false);
    data.getItemCollectFlags().serialize(serializer);
    // Stops before the word tree is reloaded, so that it is not done on flags read only in part.
    if (serializer.hasFailed()) {
        return false;
    }
    if (m_parts.reloadWordTree) {
        m_parts.reloadWordTree();
    }
    data.getItemUseFlags().serialize(serializer);
    serializer.read(data.getRecipeFlags());
    serializeDungeonRecords(serializer);
    uint32_t money = 0;
    serializer.read(money);
    if (serializer.hasFailed()) {
        return false;
    }
    data.setPlayerMoney(money);
    if (!serializeUnidentifiedItemInfos(serializer, data.getUnidentifiedItemMap())) {
        return false;
    }
    // Read into locals first and handed to the game data only after the check below, so a short
    // file sets none of the three.
    std::u16string playerDirectory;
    std::u16string hudPath;
    uint32_t killCount = 0;
    serializer.readString(playerDirectory);
    serializer.readString(hudPath);
    serializer.read(killCount);
    serializer.serializeVector(data.getExploredFloors(), false);
    if (serializer.hasFailed()) {
        return false;
    }
    data.setPlayerDirectory(playerDirectory);
    data.setPlayerHUDPath(hudPath);
    data.setTotalKillCount(killCount);

    std::shared_ptr<Actor::CActor> actor;
    // The type test must stay ahead of the static cast below, which checks nothing itself; an
    // actor of any other type makes the load fail.
    if (!deserializeActor(serializer, actor) || actor->getActorType() != Actor::CActor::ActorType_Player) {
        return false;
    }
    auto player = std::static_pointer_cast<Actor::CPlayer>(actor);
    data.setPlayerObject(player);
    player->setupAnimation(u"");

    // The number of lists is not in the file, so kStorageListCount is part of the format. Items
    // are appended in file order.
    for (uint32_t list = 0; list < CGameDataManager::kStorageListCount; ++list) {
        CGameDataManager::ItemList& items = *data.getStorageItemList(static_cast<int32_t>(list));
        if (!deserializeItemList(serializer, [&items](std::shared_ptr<Item::CItem> item) {
                items.push_back(std::move(item));
            })) {
            return false;
        }
    }
    if (m_parts.settings != nullptr) {
        m_parts.settings->serialize(serializer);
    } else {
        // The settings block is read even with nowhere to keep it, so a file that ends inside it
        // still fails the final check.
        CSettingDataManager ignored;
        ignored.serialize(serializer);
    }
    // If the stored counter is 500 and the objects made above drew 40 ids, it stands at 540 here;
    // back at 500, the next new object gets the id it would have had in the saved game.
    data.setUniqueCounter(uniqueCounter);
    return !serializer.hasFailed();
}

} // namespace Fenmoor
