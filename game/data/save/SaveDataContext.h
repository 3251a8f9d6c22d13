#pragma once

#include <cstdint>
#include <string>

namespace Tavrin::Serialization {
class TvSerializer;
}

namespace Fenmoor::Dungeon {
class CDungeon;
}

namespace Fenmoor {

class CSaveFolderRecord;

// What the save-data controller needs from the rest of the game: the payloads it stores (the
// game data, the floor state, a replay), the suspend globals of the game data, the game's
// random generator and the readers of the older formats. The game serializer, the dungeon's
// floor state and the replay fill it in; tests give it fakes.
class ISaveDataContext {
public:
    virtual ~ISaveDataContext() = default;

    // The game data into a writing serializer, and back from a reading one (after a reset).
    virtual bool serializeGameData(Tavrin::Serialization::TvSerializer& serializer) = 0;
    virtual bool deserializeGameData(Tavrin::Serialization::TvSerializer& serializer) = 0;
    // The game data of a suspend point: the game's own context also records there which
    // dungeon the expedition is in, so a resume that fails can start that dungeon afresh.
    virtual bool serializeSuspendedGameData(Dungeon::CDungeon& dungeon,
                                            Tavrin::Serialization::TvSerializer& serializer) {
        static_cast<void>(dungeon);
        return serializeGameData(serializer);
    }
    // Called after a current-format game data was read.
    virtual void updateImitatorName() = 0;

    // The floor state of a suspended expedition.
    virtual bool serializeDungeon(Dungeon::CDungeon& dungeon,
                                  Tavrin::Serialization::TvSerializer& serializer) = 0;
    virtual bool deserializeDungeon(Dungeon::CDungeon& dungeon,
                                    Tavrin::Serialization::TvSerializer& serializer) = 0;

    virtual void setGlobalFlag(int32_t index, bool value) = 0;
    virtual void setGlobalInteger(int32_t index, int32_t value) = 0;
    virtual int32_t getGlobalInteger(int32_t index) = 0;
    // A draw from the game's random generator, min to max inclusive.
    virtual int32_t getRandomRange(int32_t min, int32_t max) = 0;

    // Hands a file of format version 1 to 5 to that version's reader; its result.
    virtual bool loadLegacyGameData(uint8_t version, const std::u16string& path) = 0;
    // The file that reader reads for a load of the path (versions 1 to 4 read a fixed file
    // whatever the slot); the path itself when nothing says otherwise.
    virtual std::u16string legacyFileName(uint8_t version, const std::u16string& path) {
        static_cast<void>(version);
        return path;
    }
    // Why the last loadLegacyGameData failed; empty when nothing says.
    virtual std::string legacyFailure() { return {}; }

    // What this run knows of the save folder (CSaveFolderRecord): which files it may replace
    // or delete, what it offered, gave up and refused. Each context says whose record it keeps:
    // the running game's, for the whole run, or one of its own.
    virtual CSaveFolderRecord& saveFolderRecord() = 0;
};

// A replay's payload (the replay controller implements it).
class ISaveRecord {
public:
    virtual ~ISaveRecord() = default;
    virtual bool serialize(Tavrin::Serialization::TvSerializer& serializer) = 0;
    virtual bool deserialize(Tavrin::Serialization::TvSerializer& serializer) = 0;
};

} // namespace Fenmoor
