#pragma once

#include "engine/serialization/Serializer.h"
#include "fuzz/DemoGameContent.h"
#include "game/data/record/RecordManager.h"
#include "game/data/serializer/GameSerializer.h"
#include "game/data/setting/SettingDataManager.h"

#include <cstddef>
#include <cstdint>

namespace Tavrin::Fuzz {

// How a game-data payload fared: refused by the load, or loaded, saved, loaded again and saved
// again. A payload that loads must come out of the rest as the same bytes twice.
enum class GameSaveOutcome {
    Refused,           // the load refused the payload
    SavedTheSameTwice, // both saves wrote the same bytes
    SaveFailed,        // a loaded game could not be saved
    SaveRefused,       // the game's own save did not load again
    SavesDiffer,       // the second save wrote other bytes than the first
};

// The demo game a game-data payload is read into as loading a save does: the records and the
// setting blocks the save carries beside the game data, over the demo's scripts (see
// setUpDemoItemsAndSigns, called first). Each payload is read into game data of its own.
class CDemoGameSave final {
public:
    CDemoGameSave() {
        m_parts.records = &m_records;
        m_parts.settings = &m_settings;
    }

    GameSaveOutcome roundTrip(const uint8_t* data, size_t size) {
        using Tavrin::Serialization::TvSerializer;
        const CInputGameData input;
        m_parts.gameData = input.get();
        TvSerializer reader;
        reader.getBuffer().assign(data, data + size);
        reader.setMode(false);
        if (!load(reader)) {
            return GameSaveOutcome::Refused;
        }
        TvSerializer first;
        if (!save(first)) {
            return GameSaveOutcome::SaveFailed;
        }
        first.setMode(false);
        if (!load(first)) {
            return GameSaveOutcome::SaveRefused;
        }
        TvSerializer second;
        if (!save(second)) {
            return GameSaveOutcome::SaveFailed;
        }
        return second.getBuffer() == first.getBuffer() ? GameSaveOutcome::SavedTheSameTwice
                                                       : GameSaveOutcome::SavesDiffer;
    }

private:
    bool load(Tavrin::Serialization::TvSerializer& reader) {
        return Fenmoor::CGameSerializer(m_parts).deserialize(reader);
    }
    bool save(Tavrin::Serialization::TvSerializer& writer) {
        writer.setMode(true);
        return Fenmoor::CGameSerializer(m_parts).serialize(writer);
    }

    Fenmoor::Record::RecordManager m_records;
    Fenmoor::CSettingDataManager m_settings;
    Fenmoor::CGameSerializer::CParts m_parts;
};

} // namespace Tavrin::Fuzz
