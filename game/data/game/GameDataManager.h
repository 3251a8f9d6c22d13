#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/system/BinarySearchMap.h"
#include "engine/system/SharedVectorPtr.h"
#include "game/core/manager/GameData.h"
#include "game/data/game/AttainedDungeonInfo.h"
#include "game/data/game/BGMInfo.h"
#include "game/data/game/ItemCollecFlags.h"
#include "game/data/game/ItemUseFlags.h"
#include "game/data/game/ResultRanking.h"
#include "game/data/save/SaveFolderRecord.h"
#include "game/item/UnidentifiedItemInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct lua_State;

namespace Fenmoor::Actor {
class CPlayer;
}
namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor {

// The persistent progress of the game: the scripts' story values (1,024 flags, integers and
// floats), money, the player with its inventory, the 19 storage lists, identification entries,
// recipe knowledge, explored floors, the built-in dungeons' records, the rankings, the cut-in,
// collection and use flags, the background music and the unique-object counter. The game
// manager holds one (as the game model's IGameData) and resets it at once; the game serializer
// writes and reads its content.
//
// Used on the game thread. A loader thread touches it only while the game thread waits in the
// dungeon's loading state (the floor auto-save and the resume) or under the per-frame lock.
class CGameDataManager final : public IGameData {
public:
    static constexpr uint32_t kGlobalCount = 1024;
    static constexpr uint32_t kStorageListCount = 19;
    static constexpr uint32_t kRecipeFlagCount = 512;
    static constexpr uint32_t kMaxPlayerMoney = 999999;
    // The story values compiled code reads: the suspend flag and token of a suspended
    // expedition, and the scene id at the last save.
    static constexpr uint32_t kSuspendFlag = 15;
    static constexpr uint32_t kSuspendToken = 16;
    static constexpr uint32_t kSavedSceneID = 17;
    static constexpr const char16_t* kDefaultPlayerDirectory = u"Actor/Player/PLYR/";
    static constexpr const char16_t* kDefaultPlayerHUDPath = u"Script/HUD/PLYR/PlayerGauge.lua";
    static constexpr const char16_t* kImitatorSuffix = u"モドキ";
    // The item types in the order item lists are shown and sorted.
    static constexpr std::array<int32_t, kStorageListCount> kItemTypeSortOrder{
        0, 2, 1, 6, 8, 10, 4, 3, 5, 15, 16, 17, 18, 14, 13, 7, 9, 12, 11};

    using ItemList = Tavrin::System::shared_vector_ptr<Item::CItem>;
    // Where the background music comes from: the audio device and the reader of the music
    // archives. Without a device set here, the audio system's device and the game manager's
    // music reader.
    struct CMusicOutput {
        std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioDevice> device;
        Tavrin::AudioSystem::AudioStreamReader reader;
    };

    // Empty: no player, no rankings, no cut-in keys; `reset` makes the new-game state.
    CGameDataManager();
    ~CGameDataManager() override;
    CGameDataManager(const CGameDataManager&) = delete;
    CGameDataManager& operator=(const CGameDataManager&) = delete;

    // --- the game model's view ---

    // The counter's value, then the counter counts one up.
    uint32_t createUniqueID() override { return m_uniqueCounter++; }
    std::shared_ptr<Actor::CActor> getPlayer() const override;
    const std::u16string& getImitatorName() const override { return m_imitatorName; }
    bool getRecipeFlag(uint32_t productIndex) const override;
    void setRecipeFlag(uint32_t productIndex, bool known) override;

    // --- new game and player ---

    // The new-game state: counters and values zeroed, music stopped, default rankings, the
    // cut-in keys, no flags, the built-in dungeon records, a new default player, no money and
    // empty storage.
    void reset();
    // Replaces the player with a new one set up from the directory; a player whose set-up
    // fails is dropped and the game data is left without one. On success the run data starts
    // afresh.
    void createPlayer(const std::u16string& directory, const std::u16string& hudPath);
    // A new run with the same player: empty inventory, no money, no run counters, no
    // identification entries, no explored floors.
    void resetPlayerData();
    void updateImitatorName();
    const std::shared_ptr<Actor::CPlayer>& getPlayerObject() const { return m_pPlayer; }
    // Puts a player made elsewhere (a loaded one) in place of the current one; the run data
    // stays as it is.
    void setPlayerObject(std::shared_ptr<Actor::CPlayer> player) { m_pPlayer = std::move(player); }
    const std::u16string& getPlayerDirectory() const { return m_playerDirectory; }
    void setPlayerDirectory(const std::u16string& directory) { m_playerDirectory = directory; }
    const std::u16string& getPlayerHUDPath() const { return m_playerHUDPath; }
    void setPlayerHUDPath(const std::u16string& path) { m_playerHUDPath = path; }

    // --- story values ---

    // Indices 0 to 1023; a get outside answers 0 (false) and a set outside changes nothing.
    uint8_t getGlobalFlag(uint32_t index) const;
    void setGlobalFlag(uint32_t index, uint8_t value) override;
    int32_t getGlobalInt(uint32_t index) const;
    // The value (also when the index is outside and nothing was stored).
    int32_t setGlobalInt(uint32_t index, int32_t value);
    float getGlobalFloat(uint32_t index) const;
    void setGlobalFloat(uint32_t index, float value);
    // The Lua tables from name to index of the named flags, integers and floats, stored under
    // "GlobalFlags", "GlobalIntegers" and "GlobalFloats" into the table on top of the stack.
    static void registerGlobalFlags(lua_State* L);
    static void registerGlobalIntegers(lua_State* L);
    static void registerGlobalFloats(lua_State* L);

    // --- money and counters ---

    uint32_t getPlayerMoney() const override { return m_playerMoney; }
    // Clamped to 0 to 999,999.
    void setPlayerMoney(int64_t money);
    // The amount as a save stored it, unclamped: the first save format kept money without a
    // limit, and a load of it keeps what the player had.
    void setStoredPlayerMoney(uint32_t money) { m_playerMoney = money; }
    uint32_t getShrineMoney() const { return m_shrineMoney; }
    // No upper limit; a negative amount is 0.
    void setShrineMoney(int64_t money);
    uint32_t getDefeatCount() const { return m_defeatCount; }
    void setDefeatCount(uint32_t count) { m_defeatCount = count; }
    uint32_t getTotalKillCount() const { return m_totalKillCount; }
    void setTotalKillCount(uint32_t count) { m_totalKillCount = count; }
    float getFrameValue() const override { return m_frameValue; }
    void setFrameValue(float value) { m_frameValue = value; }
    uint32_t getReplayCounter() const { return m_replayCounter; }
    void setReplayCounter(uint32_t counter) { m_replayCounter = counter; }
    uint32_t getUniqueCounter() const { return m_uniqueCounter; }
    void setUniqueCounter(uint32_t counter) { m_uniqueCounter = counter; }

    // --- items: inventory and storage ---

    // The storage list of an item type; null outside 0 to 18.
    ItemList* getStorageItemList(int32_t itemType);
    // Takes the item out of the player's inventory, the other equipment staying on its items;
    // empty when the player does not carry it (or there is no player).
    std::shared_ptr<Item::CItem> removePlayerItem(Item::CItem* item);
    // Takes the item out of the storage list of its item type; empty when not there.
    std::shared_ptr<Item::CItem> removeStorageItem(Item::CItem* item);
    // From storage into the player's inventory, identified with everything inside it.
    void storageItemToPlayer(Item::CItem* item);
    // From the player's inventory, or else from the floor, into storage, identified and no
    // longer goods, with everything inside it. Only the default player has a storage: with
    // another player the item is dropped.
    void playerItemToStorage(Item::CItem* item);
    // Equipped items first, then the others in groups by item type (kItemTypeSortOrder), each
    // group in display-name order (stable); the equipment stays on its items. A null list
    // means the player's inventory.
    void sortItemList(ItemList* list);

    // --- identification, recipes, explored floors ---

    using UnidentifiedItemMap = Tavrin::System::binary_search_map<uint32_t, Item::CUnidentifiedItemInfo>;
    UnidentifiedItemMap& getUnidentifiedItemMap() { return m_unidentifiedItems; }
    // The identification entry of the item ID, null when it has none.
    Item::CUnidentifiedItemInfo* findUnidentifiedItemInfo(uint32_t itemID) override {
        return m_unidentifiedItems.find(itemID);
    }
    std::array<uint8_t, kRecipeFlagCount>& getRecipeFlags() { return m_recipeFlags; }
    std::vector<std::u16string>& getExploredFloors() { return m_exploredFloors; }
    // Exact comparison.
    bool isExploredFloor(const std::u16string& floorPath) const;

    // --- the built-in dungeons ---

    // The record whose path equals the given one without regard to letter case; null for an
    // empty path or no match.
    CAttainedDungeonInfo* findAttainedDungeonInfo(const std::u16string& path);
    void setAttained(const std::u16string& path, uint8_t attained);
    void setAttainedFloorNumber(const std::u16string& path, uint32_t floorNumber);
    std::array<CAttainedDungeonInfo, kAttainedDungeonCount>& getAttainedDungeonInfos() {
        return m_attainedDungeons;
    }

    // --- rankings ---

    using RankingMap = Tavrin::System::binary_search_map<std::u16string, CResultRanking>;
    // Merges the result into the score list of the dungeon's ranking, creating the ranking
    // when there is none.
    void addResultToRanking(const CResultInfo& result, const std::u16string& dungeonPath);
    // One ranking per built-in dungeon path (the empty one too), every slot empty.
    void createDefaultRankings();
    CResultRanking* getRanking(const std::u16string& dungeonPath);
    CResultRanking::Header* getRankingHeader(const std::u16string& dungeonPath);
    CResultRanking::List* getScoreAttackRankingList(const std::u16string& dungeonPath);
    CResultRanking::List* getTimeAttackRankingList(const std::u16string& dungeonPath);
    CResultRanking::List* getExtraRankingList(const std::u16string& dungeonPath);
    RankingMap& getRankings() { return m_rankings; }

    // --- cut-ins, collection and use flags ---

    using CutInMap = Tavrin::System::binary_search_map<std::u16string, bool>;
    // The path's flag becomes true; a path not yet in the map is added.
    void collectCutIn(const std::u16string& path);
    // False for a path not in the map.
    bool getCutInFlag(const std::u16string& path) const;
    CutInMap& getCutInFlags() { return m_cutInFlags; }

    void collectItem(uint32_t itemID, uint8_t value) override;
    // The flag index of the ID in its tracked type's list (kNotInCatalog for an ID in none).
    int32_t useItem(uint32_t itemID, uint8_t value);
    void markItemUsed(uint32_t itemID) override { useItem(itemID, 1); }
    // Whether an item of the ID has been used; true when the type its definition gives (the item
    // factory's) keeps no use flags, and when the ID has no definition.
    bool getItemUseFlagByItemID(uint32_t itemID) const override;
    bool isAllCollected(int32_t itemType) const { return m_collectFlags.isAllCollected(itemType); }
    bool isAllUsed(int32_t itemType) const { return m_useFlags.isAllUsed(itemType); }
    void clearItemCollectFlags() { m_collectFlags.clear(); }
    Item::CItemCollecFlags& getItemCollectFlags() { return m_collectFlags; }
    std::span<const uint8_t> getCollectionFlags(int32_t itemType) const override {
        const uint8_t* flags = m_collectFlags.getCategoryFlags(itemType);
        return flags ? std::span<const uint8_t>(flags, Item::CItemCollecFlags::getCategorySize(itemType))
                     : std::span<const uint8_t>();
    }
    Item::CItemUseFlags& getItemUseFlags() { return m_useFlags; }

    // --- background music ---

    // Starts the music (looped without end): the source is created with `sourceValue` and
    // played with `startValue`. The name already playing is left alone unless `force` is set
    // (false then).
    bool playBGM(const std::u16string& name, bool force, float startValue, float sourceValue) override;
    // Asks the music to stop over the fade time and forgets its name; a source that stopped at
    // once is let go, a fading one is held until the next start or stop.
    void stopBGM(float fadeSeconds) override;
    // The music's source, null when none.
    Tavrin::AudioSystem::ITavrinAudioSource* getBGMSource() const override { return m_bgm.getSource().get(); }
    const CBGMInfo& getBGMInfo() const { return m_bgm; }
    void setMusicOutput(CMusicOutput output) { m_musicOutput = std::move(output); }

    // --- the save folder ---

    // What this run knows of the save folder, for the whole run: `reset` leaves it, since a new
    // game does not change which files the run read.
    CSaveFolderRecord& getSaveFolderRecord() { return m_saveFolderRecord; }
    CSaveFolderRecord* findSaveFolderRecord() override { return &m_saveFolderRecord; }

private:
    // The player's equipped items are put back on after the inventory changed order.
    struct CEquipment {
        Item::CItem* weapon = nullptr;
        Item::CItem* shield = nullptr;
        Item::CItem* amulet = nullptr;
    };
    CEquipment rememberEquipment() const;
    void restoreEquipment(const CEquipment& equipment);
    // Clears the run data that a new player and a new run share.
    void clearRunData();
    CMusicOutput currentMusicOutput() const;

    uint32_t m_uniqueCounter = 1;
    CBGMInfo m_bgm;
    std::array<uint8_t, kGlobalCount> m_globalFlags{};
    std::array<int32_t, kGlobalCount> m_globalInts{};
    std::array<float, kGlobalCount> m_globalFloats{};
    RankingMap m_rankings;
    uint32_t m_shrineMoney = 0;
    uint32_t m_defeatCount = 0;
    CutInMap m_cutInFlags;
    Item::CItemCollecFlags m_collectFlags;
    Item::CItemUseFlags m_useFlags;
    std::shared_ptr<Actor::CPlayer> m_pPlayer;
    uint32_t m_playerMoney = 0;
    std::array<ItemList, kStorageListCount> m_storage;
    UnidentifiedItemMap m_unidentifiedItems;
    float m_frameValue = 0.0f;
    uint32_t m_replayCounter = 0;
    uint32_t m_totalKillCount = 0;
    std::u16string m_playerDirectory = kDefaultPlayerDirectory;
    std::u16string m_playerHUDPath = kDefaultPlayerHUDPath;
    std::u16string m_imitatorName;
    std::array<uint8_t, kRecipeFlagCount> m_recipeFlags{};
    std::vector<std::u16string> m_exploredFloors;
    std::array<CAttainedDungeonInfo, kAttainedDungeonCount> m_attainedDungeons{};
    CMusicOutput m_musicOutput;
    CSaveFolderRecord m_saveFolderRecord;
};

} // namespace Fenmoor
