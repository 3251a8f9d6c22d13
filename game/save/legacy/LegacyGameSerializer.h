#pragma once

#include "engine/serialization/FixedText.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Tavrin::Serialization {
class TvSerializer;
}

namespace Fenmoor::Actor {
class CActor;
class CActorStatus;
} // namespace Fenmoor::Actor

namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::Legacy {
struct CActorLayout;
struct CItemLayout;
struct CResultInfoLayout;
struct CResultSettingLayout;
class CItemBudget;
} // namespace Fenmoor::Legacy

namespace Fenmoor {

class CGameDataManager;
class CLegacySaveDataController;
class CSettingDataManager;
struct CResultInfo;

// How one older format lays out its payload. The five formats read the same sections in the
// same order, each present or not and in the version's own record forms; this is the data that
// tells them apart.
struct CLegacyFormat {
    enum class Rankings : uint8_t {
        None,
        FiveEntries, // five stored entries into places 0 to 4 of the score list (versions 2, 3)
        Map,         // a ranking map per dungeon path (versions 4, 5)
    };
    enum class Storage : uint8_t {
        ByIndex,    // each list into the list of its index
        ByItemType, // each item into the list of its own item type (version 5)
    };

    uint8_t version;
    // The unique-object counter before the global tables (version 5).
    bool hasCounter;
    Rankings rankings;
    const Legacy::CResultInfoLayout* rankingEntry;
    // Money as an i32 (else a u32); held to the current limit, or stored unchanged (version 1).
    bool signedMoney;
    bool moneyHeldToLimit;
    // The three equipment indices after money (versions 1 to 4; version 5 keeps them in the
    // actor record).
    bool hasEquipment;
    bool hasUnidentifiedNames;
    // The player's directory and HUD script path, replaced by the default player's (version 5).
    bool hasPlayerPaths;
    const Legacy::CActorLayout& actor;
    // The loaded player lends only its inventory to a player set up afresh (version 5).
    bool rebuildsPlayer;
    uint32_t storageLists;
    bool storageMustBePlain;
    Storage storage;
    // Storage lists read and dropped (bit i: list i).
    uint32_t droppedStorageLists;
    // Bonus items for the bonus quest's clears (version 5).
    bool bonusItems;
    // The 258-byte dungeon block of versions 3 and 4 (its flag alone carried), else the current
    // 264-byte one raw.
    bool shortDungeonBlock;
    const Legacy::CResultSettingLayout& resultSetting;
    // The dungeon block once more after the result block; the second copy wins.
    bool dungeonBlockAgain;
};

// What the game serializers of the five older formats share: all of the payload. `deserialize`
// resets the game data to a new game, then reads the sections its format has; whatever the old
// save does not hold keeps its new-game value, and a failing record ends the read at once with
// what was read before it left in place.
//
// Nothing read from the file is trusted: a count is checked against the bytes left before a
// loop runs over it, the serializer's failure flag is tested after every record, raw block and
// script read, item records nest at most kMaxItemDepth deep, and one load reads at most
// kMaxItemRecords item records.
class CLegacyGameSerializer {
public:
    // Containers in containers: deeper records fail the load.
    static constexpr uint32_t kMaxItemDepth = 32;
    // The item records one load reads at the most (inventories, storage and contents together):
    // far above what a game gathers, and low enough that a crafted file of many small records is
    // refused by its count at once.
    static constexpr uint32_t kMaxItemRecords = 4096;
    // The clear count of the bonus quest (version 5), and what each of its first two clears
    // gives: the item with one sign in storage list 14.
    static constexpr uint32_t kBonusCounterInteger = 514;
    static constexpr uint32_t kBonusItemID = 1098;
    static constexpr uint32_t kBonusSignIDs[2] = {57, 59};
    static constexpr int32_t kBonusStorageList = 14;
    // The texts of an old ranking entry are cut to this many units.
    static constexpr size_t kRecordTextUnits = 127;
    static constexpr const char16_t* kMeltdownCause = u"核の炎に包まれた。";
    static constexpr const char16_t* kMeltdownBackground = u"Menu/Result/meltdown_back.png";
    // The most a stored vital value of an old ranking entry keeps for its power.
    static constexpr float kRecordMaxPower = 299.0f;

    virtual ~CLegacyGameSerializer();
    CLegacyGameSerializer(const CLegacyGameSerializer&) = delete;
    CLegacyGameSerializer& operator=(const CLegacyGameSerializer&) = delete;

    // True when every record of the payload was read.
    bool deserialize(Tavrin::Serialization::TvSerializer& serializer);

    CLegacySaveDataController* getController() const { return m_pController; }

    // The current actor of an old kind code: 1 player, 2 non-player, 3 enemy; null for any
    // other code.
    static std::shared_ptr<Actor::CActor> createActor(int32_t kind);
    // An actor of the kind, set up from its directory (scripts and sprites); null when the kind
    // is unknown or the setup fails.
    static std::shared_ptr<Actor::CActor> createActor(int32_t kind, const std::u16string& directory);
    // A fresh item of the id from the game's item factory (its setup script run); null when the
    // factory knows no such id.
    static std::shared_ptr<Item::CItem> createItem(uint32_t itemID);

    // Reads a record count (u32) and checks that `count` records of at least `minimumSize` bytes
    // each can still follow; false (and the serializer failed) otherwise, before anything is
    // sized from it.
    static bool readCount(Tavrin::Serialization::TvSerializer& serializer, uint32_t& count,
                          uint64_t minimumSize);
    // Calls the actor script's "deserialize" command with the serializer, so the script reads
    // its own data; false when that read passed the end of the payload.
    static bool readScriptData(Actor::CActor& actor, Tavrin::Serialization::TvSerializer& serializer);

    // The first `units` units of a stored text (up to its first 0 unit) into a text field, cut to
    // the field's capacity.
    template <size_t N>
    static void copyText(Tavrin::Serialization::FixedText<N>& field, const char16_t* stored, size_t units) {
        field.assign(std::u16string_view(Tavrin::Serialization::fixedTextToString(stored, units)));
    }
    // A stored text cut to the 127 units of a ranking entry's text.
    template <size_t N>
    static void copyRecordText(Tavrin::Serialization::FixedText<N>& field, const char16_t* stored,
                               size_t units) {
        std::u16string text = Tavrin::Serialization::fixedTextToString(stored, units);
        if (text.size() > kRecordTextUnits) {
            text.resize(kRecordTextUnits);
        }
        field.assign(text);
    }
    // After a raw copy of a block holding texts: the last unit of a text array is set to 0, so a
    // text never runs past its field.
    template <size_t N> static void terminateText(char16_t (&text)[N]) { text[N - 1] = u'\0'; }
    static void terminateText(char16_t* text, size_t units) {
        if (units != 0) {
            text[units - 1] = u'\0';
        }
    }

    // How an old ranking entry ended: retired and returned keep the stored bytes, cleared is 1
    // when any of the entry's clear flags is set, dead 1 when none of retired, returned and
    // cleared is; a meltdown also marks the record dead with its cause and background.
    static void applyRankingOutcome(CResultInfo& record, uint8_t retired, uint8_t returned, bool anyClear,
                                    bool meltdown);
    // Life, hunger points and power of an old ranking entry. A result record's status starts
    // zeroed (no rates, bonuses or max power), so the setters leave these three at 0; after the
    // setter pass they are stored as the old values held to the record's own max life and max
    // hunger points and to 0..299 for power. A NaN is stored as 0.
    static void storeRecordVitals(Actor::CActorStatus& status, float life, float hungerPoint, float power);
    // The player's money as versions 2 to 5 stored it (u32 or i32, widened), held to 0..999,999.
    static void storeMoney(CGameDataManager& gameData, int64_t money);

protected:
    CLegacyGameSerializer(CLegacySaveDataController* controller, const CLegacyFormat& format);

    // The sections of the payload, in file order; each reads what the format has of it.
    bool readPayload(Tavrin::Serialization::TvSerializer& serializer);
    bool readRankings(Tavrin::Serialization::TvSerializer& serializer);
    // Money, the equipment indices, the unidentified-item names, the player's paths.
    bool readMoneyAndNames(Tavrin::Serialization::TvSerializer& serializer);
    bool readStorage(Tavrin::Serialization::TvSerializer& serializer);
    void addBonusItems();
    bool readHandOver(Tavrin::Serialization::TvSerializer& serializer);

    // The 1,024 global flags, integers and floats, read whole in that order. From version 2 on
    // the suspend marker, its token and the scene of the save are then set to "not suspended,
    // saved in the dungeon scene" (flag 15 := 0, integer 16 := 0, integer 17 := 7); version 1
    // keeps what it read.
    bool readGlobalTables(Tavrin::Serialization::TvSerializer& serializer);
    // Entry `index` of the score list of the ranking under the empty name (made when missing).
    CResultInfo& rankingEntry(uint32_t index);
    // The three equipment indices (weapon, shield, amulet) read before the player.
    struct CEquipment {
        int32_t weapon = -1;
        int32_t shield = -1;
        int32_t amulet = -1;
    };
    // The player's record: the actor becomes the game data's player, is dressed again from its
    // own directory and takes the equipment indices. The game data holds a player, so a record
    // of another kind fails the load as one the current format would not read back; except in
    // version 5, whose loaded player only lends its inventory to a player built afresh.
    bool readPlayer(Tavrin::Serialization::TvSerializer& serializer);
    // The hand-over blocks the load fills: the application's, or a scratch set read and dropped
    // when none is installed. They are not reset: a load overwrites what its format holds.
    CSettingDataManager& settings();

private:
    // The dungeon block: the current one raw, its path terminated, or the short one of versions 3
    // and 4, whose flag alone becomes the current block's resume byte.
    bool readDungeonSetting(Tavrin::Serialization::TvSerializer& serializer);
    // The adventure, movie and world-map blocks, raw into the current ones, texts terminated.
    bool readADVMovieWorldMap(Tavrin::Serialization::TvSerializer& serializer);

    CLegacySaveDataController* m_pController;
    CGameDataManager* m_pGameData;
    const CLegacyFormat& m_format;
    std::unique_ptr<Legacy::CItemBudget> m_pItemBudget;
    CEquipment m_equipment;
    std::unique_ptr<CSettingDataManager> m_pScratchSettings;
};

} // namespace Fenmoor
