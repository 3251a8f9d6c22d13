/*
 * Keeps the game's progress in memory: it makes the new-game state, replaces or empties the
 * player, guards indexed values, finds records by path and drives the background music. A new game
 * clears the story values before it makes the player, because making a player sets some of them
 * for the run. A new player and a restarted run share the same clearing of run data. An index
 * outside its array is answered with a default or ignored, and a path without a record gives null.
 * Starting music first stops the source that is held.
 */
#include "game/data/game/GameDataManager.h"

#include "engine/audio/AudioSystem.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/CutInPaths.h"
#include "game/item/ItemFactory.h"

#include <algorithm>

namespace Fenmoor {

namespace {

// Story values that belong to one run of the player.
constexpr uint32_t kRunFlags[] = {518, 519};
// These go to -1, not 0, when a run starts; the scripts know them as UdonDecisionRand,
// UdonProductIndex and UdonRecipeIndex.
constexpr uint32_t kRunIntegers[] = {523, 524, 525};
constexpr uint32_t kNewGameInteger = 522;
constexpr int32_t kNewGameIntegerValue = 10;

// Folds A to Z only; any other letter must match exactly.
char16_t foldCase(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// Letters compared without regard to case, as the paths' ANSI form would be.
bool equalPaths(std::u16string_view a, std::u16string_view b) {
    // The length test comes first because std::equal reads as many units from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return foldCase(x) == foldCase(y);
           });
}

} // namespace

CGameDataManager::CGameDataManager() = default;

CGameDataManager::~CGameDataManager() = default;

// Defined here because the conversion to the base pointer needs the whole CPlayer class, which the
// header only declares.
std::shared_ptr<Actor::CActor> CGameDataManager::getPlayer() const {
    return m_pPlayer;
}

bool CGameDataManager::getRecipeFlag(uint32_t productIndex) const {
    return productIndex < m_recipeFlags.size() && m_recipeFlags[productIndex] != 0;
}

void CGameDataManager::setRecipeFlag(uint32_t productIndex, bool known) {
    if (productIndex < m_recipeFlags.size()) {
        m_recipeFlags[productIndex] = known ? 1 : 0;
    }
}

// --- new game and player ---

void CGameDataManager::reset() {
    m_uniqueCounter = 1;
    m_shrineMoney = 0;
    m_bgm.reset();
    m_globalFlags.fill(0);
    m_globalInts.fill(0);
    m_globalFloats.fill(0.0f);
    m_rankings.clear();
    m_defeatCount = 0;
    createDefaultRankings();
    m_cutInFlags.clear();
    for (const char16_t* path : kCutInPaths) {
        // Known but not collected: the key is there and its flag is false.
        m_cutInFlags.insert(path, false);
    }
    m_collectFlags.clear();
    m_useFlags.clear();
    m_recipeFlags.fill(0);
    m_exploredFloors.clear();
    for (uint32_t i = 0; i < kAttainedDungeonCount; ++i) {
        m_attainedDungeons[i] = CAttainedDungeonInfo{};
        m_attainedDungeons[i].name.assign(kBuiltInDungeons[i].name);
        m_attainedDungeons[i].path.assign(kBuiltInDungeons[i].path);
    }
    // Has to follow the fill with zeros. The run data cleared by createPlayer covers integers 523
    // to 525, so this 10 at 522 stays.
    m_globalInts[kNewGameInteger] = kNewGameIntegerValue;
    // Has to follow the fills too, since on success it sets integers 523 to 525 to -1.
    createPlayer(kDefaultPlayerDirectory, kDefaultPlayerHUDPath);
    m_playerMoney = 0;
    for (ItemList& list : m_storage) {
        list.clear();
    }
    // Set again here because createPlayer returns before storing them when the set-up fails.
    m_playerDirectory = kDefaultPlayerDirectory;
    m_playerHUDPath = kDefaultPlayerHUDPath;
}

void CGameDataManager::createPlayer(const std::u16string& directory, const std::u16string& hudPath) {
    // Let go before the new player is set up, so a failure leaves none rather than the old one.
    m_pPlayer.reset();
    auto player = std::make_shared<Actor::CPlayer>();
    if (!player->setup(directory)) {
        return;
    }
    m_pPlayer = std::move(player);
    m_unidentifiedItems.clear();
    m_playerDirectory = directory;
    m_playerHUDPath = hudPath;
    // Reads the name from m_pPlayer, so it comes after the new player is in place.
    updateImitatorName();
    clearRunData();
}

void CGameDataManager::resetPlayerData() {
    if (m_pPlayer) {
        // Unequipped first, so that no slot points into the emptied list.
        m_pPlayer->setEquippedIndices(-1, -1, -1);
        while (!m_pPlayer->getItemList().empty()) {
            // Goes straight to the player, not through removePlayerItem, as no equipment is left
            // to put back.
            m_pPlayer->removeItem(m_pPlayer->getItemList().back().get());
        }
    }
    m_playerMoney = 0;
    m_unidentifiedItems.clear();
    clearRunData();
}

// Leaves the player, the money and the identification entries to the callers, and does not touch
// the other story values.
void CGameDataManager::clearRunData() {
    m_frameValue = 0.0f;
    m_replayCounter = 0;
    m_totalKillCount = 0;
    m_exploredFloors.clear();
    for (uint32_t index : kRunFlags) {
        m_globalFlags[index] = 0;
    }
    for (uint32_t index : kRunIntegers) {
        m_globalInts[index] = -1;
    }
}

void CGameDataManager::updateImitatorName() {
    // Without a player the name is the suffix alone.
    m_imitatorName = (m_pPlayer ? m_pPlayer->getName() : std::u16string()) + kImitatorSuffix;
}

// --- story values ---

uint8_t CGameDataManager::getGlobalFlag(uint32_t index) const {
    return index < kGlobalCount ? m_globalFlags[index] : 0;
}

void CGameDataManager::setGlobalFlag(uint32_t index, uint8_t value) {
    if (index < kGlobalCount) {
        m_globalFlags[index] = value;
    }
}

int32_t CGameDataManager::getGlobalInt(uint32_t index) const {
    return index < kGlobalCount ? m_globalInts[index] : 0;
}

int32_t CGameDataManager::setGlobalInt(uint32_t index, int32_t value) {
    if (index < kGlobalCount) {
        m_globalInts[index] = value;
    }
    return value;
}

float CGameDataManager::getGlobalFloat(uint32_t index) const {
    return index < kGlobalCount ? m_globalFloats[index] : 0.0f;
}

void CGameDataManager::setGlobalFloat(uint32_t index, float value) {
    if (index < kGlobalCount) {
        m_globalFloats[index] = value;
    }
}

// --- money ---

void CGameDataManager::setPlayerMoney(int64_t money) {
    // Clamped as 64 bits and narrowed after, so -50 gives 0 and 1,000,500 gives 999,999 with no
    // wrap-around.
    m_playerMoney = static_cast<uint32_t>(std::clamp<int64_t>(money, 0, kMaxPlayerMoney));
}

void CGameDataManager::setShrineMoney(int64_t money) {
    // The limit is that of the field: 5,000,000,000 is stored as 4,294,967,295.
    m_shrineMoney = static_cast<uint32_t>(std::clamp<int64_t>(money, 0, UINT32_MAX));
}

// --- explored floors and the built-in dungeons ---

bool CGameDataManager::isExploredFloor(const std::u16string& floorPath) const {
    return std::find(m_exploredFloors.begin(), m_exploredFloors.end(), floorPath) != m_exploredFloors.end();
}

CAttainedDungeonInfo* CGameDataManager::findAttainedDungeonInfo(const std::u16string& path) {
    // The built-in paths include an empty one, which an empty argument would otherwise match.
    if (path.empty()) {
        return nullptr;
    }
    for (CAttainedDungeonInfo& info : m_attainedDungeons) {
        if (equalPaths(info.path.view(), path)) {
            return &info;
        }
    }
    return nullptr;
}

void CGameDataManager::setAttained(const std::u16string& path, uint8_t attained) {
    if (CAttainedDungeonInfo* info = findAttainedDungeonInfo(path)) {
        info->attained = attained;
    }
}

void CGameDataManager::setAttainedFloorNumber(const std::u16string& path, uint32_t floorNumber) {
    if (CAttainedDungeonInfo* info = findAttainedDungeonInfo(path)) {
        info->attainedFloorNumber = floorNumber;
    }
}

// --- rankings ---

void CGameDataManager::addResultToRanking(const CResultInfo& result, const std::u16string& dungeonPath) {
    // A ranking is a quarter of a megabyte: a new one is made in its map node, never on the
    // stack of a loader thread nor aside and copied, since every fresh page costs a fault.
    m_rankings.findOrAdd(dungeonPath).addToScoreList(result);
}

void CGameDataManager::createDefaultRankings() {
    const CResultInfo cleared;
    // Nodes for exactly these: spare nodes are whole rankings too.
    m_rankings.reserve(static_cast<int32_t>(m_rankings.size() + kBuiltInDungeons.size()));
    // The default result is only a means: adding it makes the map create the dungeon's ranking.
    for (const CBuiltInDungeon& dungeon : kBuiltInDungeons) {
        addResultToRanking(cleared, dungeon.path);
    }
}

CResultRanking* CGameDataManager::getRanking(const std::u16string& dungeonPath) {
    // The pointer leads into the map, so it must not be kept across a reset, which clears the
    // rankings.
    return m_rankings.find(dungeonPath);
}

CResultRanking::Header* CGameDataManager::getRankingHeader(const std::u16string& dungeonPath) {
    CResultRanking* ranking = getRanking(dungeonPath);
    return ranking ? &ranking->getHeader() : nullptr;
}

CResultRanking::List* CGameDataManager::getScoreAttackRankingList(const std::u16string& dungeonPath) {
    CResultRanking* ranking = getRanking(dungeonPath);
    return ranking ? &ranking->getList(CResultRanking::kScoreList) : nullptr;
}

CResultRanking::List* CGameDataManager::getTimeAttackRankingList(const std::u16string& dungeonPath) {
    CResultRanking* ranking = getRanking(dungeonPath);
    return ranking ? &ranking->getList(CResultRanking::kTimeList) : nullptr;
}

CResultRanking::List* CGameDataManager::getExtraRankingList(const std::u16string& dungeonPath) {
    CResultRanking* ranking = getRanking(dungeonPath);
    return ranking ? &ranking->getList(CResultRanking::kExtraList) : nullptr;
}

// --- cut-ins, collection and use flags ---

void CGameDataManager::collectCutIn(const std::u16string& path) {
    m_cutInFlags.insert(path, true);
}

bool CGameDataManager::getCutInFlag(const std::u16string& path) const {
    const bool* flag = m_cutInFlags.find(path);
    // False both for an unknown path and for a listed image not yet collected.
    return flag != nullptr && *flag;
}

void CGameDataManager::collectItem(uint32_t itemID, uint8_t value) {
    m_collectFlags.collectItem(itemID, value);
}

int32_t CGameDataManager::useItem(uint32_t itemID, uint8_t value) {
    return m_useFlags.useItem(itemID, value);
}

bool CGameDataManager::getItemUseFlagByItemID(uint32_t itemID) const {
    // The type comes from the item's definition; without the item factory no type is tracked.
    const Item::CItemFactory* factory = CGameManager::getInstance()->getItemFactory();
    const int32_t itemType = factory != nullptr ? factory->getItemType(itemID) : 0;
    return m_useFlags.getFlag(itemType, itemID);
}

// --- background music ---

CGameDataManager::CMusicOutput CGameDataManager::currentMusicOutput() const {
    // The device decides for both: with one set, the reader set beside it is used, even an empty
    // one.
    if (m_musicOutput.device) {
        return m_musicOutput;
    }
    return {Tavrin::AudioSystem::TvAudioSystem::getInstance()->getDevice(),
            CGameManager::getInstance()->getMusicReader()};
}

bool CGameDataManager::playBGM(const std::u16string& name, bool force, float startValue, float sourceValue) {
    // stopBGM empties the name at once, so the same music can start again while its old source
    // still fades.
    if (!force && name == m_bgm.getName()) {
        return false;
    }
    // Ends a source still held from a fade as well, before its place is taken.
    stopBGM(0.0f);
    const CMusicOutput output = currentMusicOutput();
    if (!output.device) {
        return false;
    }
    m_bgm.setName(name);
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> source = output.device->createAudioSource(
        name, output.reader, Tavrin::AudioSystem::kAudioSourceVorbis, sourceValue);
    if (source) {
        // Set before play, so looping holds from the start.
        source->setLoopCount(Tavrin::AudioSystem::kAudioLoopInfinite);
        source->play(startValue);
    }
    m_bgm.setSource(std::move(source));
    return true;
}

void CGameDataManager::stopBGM(float fadeSeconds) {
    // A copy, not a reference: it keeps the source alive after m_bgm lets it go below.
    const std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> source = m_bgm.getSource();
    if (!source) {
        return;
    }
    const bool stopped = source->stop(fadeSeconds);
    m_bgm.setName(u"");
    // With a fade the source stays held, so that a later call can stop it for good.
    if (stopped) {
        source->stop(0.0f);
        m_bgm.setSource(nullptr);
    }
}

} // namespace Fenmoor
