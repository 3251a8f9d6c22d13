#pragma once

#include <cstdint>
#include <functional>

namespace Tavrin::Serialization {
class TvSerializer;
}
namespace Fenmoor::Record {
class RecordManager;
}

namespace Fenmoor {
class CGameDataManager;
class CSettingDataManager;
struct CDungeonSetting;

// The payload of the current game-data file (format 6): the record unlock bits, the game data
// (story values, money, rankings, cut-in, collection and use flags, recipes, the built-in
// dungeons' records, identification entries, explored floors), the player with what it
// carries, the 19 storage lists and the scene hand-over blocks. The save-data controller wraps
// it in the container.
//
// Writing then reading gives the same payload again, byte for byte. Reading trusts nothing:
// the failure flag is checked after every part, so a short or damaged payload fails the load.
class CGameSerializer {
public:
    // What the payload is made of. Parts left null are written as zeros (records, hand-over
    // blocks) and skipped when read; without game data nothing can be written or read.
    struct CParts {
        CGameDataManager* gameData = nullptr;
        Record::RecordManager* records = nullptr;
        CSettingDataManager* settings = nullptr;
        // Written in place of the dungeon hand-over block in play, which a write then leaves
        // alone (a suspend point names its own dungeon). Null: the block in play is written.
        const CDungeonSetting* storedDungeon = nullptr;
        // The id of the current scene, stored as global integer 17 when writing (-1: none).
        std::function<int32_t()> currentSceneID;
        // Adds the words of the collected items to the autocompletion word tree, run when the
        // collection flags are written. Words already there stay (a script may have added words
        // for items not yet collected). Unset, nothing is added.
        std::function<void()> rebuildWordTree;
        // Empties the word tree and fills it from the collection flags, run when they were read:
        // the tree then holds the loaded game's words only. Unset, the tree is left alone.
        std::function<void()> reloadWordTree;
    };

    // The game manager's game data, records, hand-over blocks and scene controller.
    static CParts partsOfTheGame();

    explicit CGameSerializer(CParts parts);
    virtual ~CGameSerializer();
    CGameSerializer(const CGameSerializer&) = delete;
    CGameSerializer& operator=(const CGameSerializer&) = delete;

    // Writes the payload into a serializer in writing mode. False without game data or a
    // player, or when a record cannot be written.
    bool serialize(Tavrin::Serialization::TvSerializer& serializer);
    // Resets the game data to a new game, then reads the payload from a serializer in reading
    // mode: maps are merged into the reset ones, money is capped at 999,999, the player is set
    // up again with its animations. False on the first failing part; the game data then holds
    // what was read until then.
    bool deserialize(Tavrin::Serialization::TvSerializer& serializer);

private:
    bool serializeRankings(Tavrin::Serialization::TvSerializer& serializer);
    bool deserializeRankings(Tavrin::Serialization::TvSerializer& serializer);
    void serializeDungeonRecords(Tavrin::Serialization::TvSerializer& serializer);
    void serializeGlobals(Tavrin::Serialization::TvSerializer& serializer);

    CParts m_parts;
};

} // namespace Fenmoor
