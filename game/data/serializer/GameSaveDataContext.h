#pragma once

#include "game/data/save/SaveDataContext.h"
#include "game/data/save/SaveFolderRecord.h"
#include "game/data/serializer/GameSerializer.h"

#include <functional>

namespace Fenmoor {

// The save-data controller's view of the running game: the game-data payload through the game
// serializer, the suspend values through the game data, draws from the game's random
// generator, the older formats through their readers. The floor state of a suspended
// expedition comes from a floor writer and reader, the dungeon's own unless others are given;
// without them suspending and resuming fail.
class CGameSaveDataContext final : public ISaveDataContext {
public:
    struct CFloorState {
        std::function<bool(Dungeon::CDungeon&, Tavrin::Serialization::TvSerializer&)> serialize;
        std::function<bool(Dungeon::CDungeon&, Tavrin::Serialization::TvSerializer&)> deserialize;
    };
    // CDungeon::serialize and CDungeon::deserialize.
    static CFloorState floorStateOfTheDungeon();

    explicit CGameSaveDataContext(CGameSerializer::CParts parts = CGameSerializer::partsOfTheGame(),
                                  CFloorState floorState = floorStateOfTheDungeon());

    bool serializeGameData(Tavrin::Serialization::TvSerializer& serializer) override;
    bool deserializeGameData(Tavrin::Serialization::TvSerializer& serializer) override;
    bool serializeSuspendedGameData(Dungeon::CDungeon& dungeon,
                                    Tavrin::Serialization::TvSerializer& serializer) override;
    void updateImitatorName() override;
    bool serializeDungeon(Dungeon::CDungeon& dungeon,
                          Tavrin::Serialization::TvSerializer& serializer) override;
    bool deserializeDungeon(Dungeon::CDungeon& dungeon,
                            Tavrin::Serialization::TvSerializer& serializer) override;
    void setGlobalFlag(int32_t index, bool value) override;
    void setGlobalInteger(int32_t index, int32_t value) override;
    int32_t getGlobalInteger(int32_t index) override;
    int32_t getRandomRange(int32_t min, int32_t max) override;
    bool loadLegacyGameData(uint8_t version, const std::u16string& path) override;
    std::string legacyFailure() override;
    std::u16string legacyFileName(uint8_t version, const std::u16string& path) override;
    // The game data manager's, the whole run's; a context without one keeps its own for its
    // lifetime, a run of its own.
    CSaveFolderRecord& saveFolderRecord() override;

private:
    CGameSerializer::CParts m_parts;
    CFloorState m_floorState;
    CSaveFolderRecord m_ownRecord;
};

} // namespace Fenmoor
