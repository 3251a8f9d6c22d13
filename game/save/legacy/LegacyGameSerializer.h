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
} // namespace Fenmoor::Legacy

namespace Fenmoor {

class CGameDataManager;
class CLegacySaveDataController;
class CSettingDataManager;
struct CResultInfo;

// What the game serializers of the five older formats share. `deserialize` resets the game
// data to a new game, then lets the version read its payload; whatever the old save does not
// hold keeps its new-game value, and a failing record ends the read at once with what was read
// before it left in place.
//
// Nothing read from the file is trusted: a count is checked against the bytes left before a
// loop runs over it, the serializer's failure flag is tested after every record, raw block and
// script read, and item records nest at most kMaxItemDepth deep.
class CLegacyGameSerializer {
public:
    // Containers in containers: deeper records fail the load.
    static constexpr uint32_t kMaxItemDepth = 32;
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
    explicit CLegacyGameSerializer(CLegacySaveDataController* controller);

    // The version's payload, read into the reset game data.
    virtual bool readPayload(Tavrin::Serialization::TvSerializer& serializer) = 0;

    CGameDataManager& gameData() const { return *m_pGameData; }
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
    bool readEquipment(Tavrin::Serialization::TvSerializer& serializer, CEquipment& equipment);
    // The player's record: the actor becomes the game data's player, is dressed again from its
    // own directory and takes the equipment indices. The game data holds a player, so a record
    // of another kind fails the load as one the current format would not read back.
    bool readPlayer(Tavrin::Serialization::TvSerializer& serializer, const Legacy::CActorLayout& layout,
                    const CEquipment& equipment);
    // Storage lists 0 to listCount - 1, each appended in file order.
    bool readStorageLists(Tavrin::Serialization::TvSerializer& serializer, const Legacy::CItemLayout& layout,
                          uint32_t listCount, bool mustBePlain);
    // The hand-over blocks the load fills: the application's, or a scratch set read and dropped
    // when none is installed. They are not reset: a load overwrites what its format holds.
    CSettingDataManager& settings();
    // The dungeon block of versions 1 and 2, raw into the current one, its path terminated.
    bool readDungeonSetting(Tavrin::Serialization::TvSerializer& serializer);
    // The adventure, movie and world-map blocks, raw into the current ones, texts terminated.
    bool readADVMovieWorldMap(Tavrin::Serialization::TvSerializer& serializer);
    // The hand-over blocks of versions 3 and 4: the short dungeon block, the raw blocks, the
    // 1,684-byte result block in its later meaning and the dungeon block again, whose flag alone
    // becomes the current block's resume byte.
    bool readShortDungeonHandOver(Tavrin::Serialization::TvSerializer& serializer);

private:
    CLegacySaveDataController* m_pController;
    CGameDataManager* m_pGameData;
    std::unique_ptr<CSettingDataManager> m_pScratchSettings;
};

} // namespace Fenmoor
