// Reads arbitrary bytes as the payload of a game-data file, as loading a save does, over the
// demo game's player, item and sign scripts (content/, served as the archives). A payload that
// loads is saved, loaded and saved again: both saves must be the same bytes.
#include "engine/serialization/Serializer.h"
#include "fuzz/DemoGameContent.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/record/RecordManager.h"
#include "game/data/serializer/GameSerializer.h"
#include "game/data/setting/SettingDataManager.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using Tavrin::Serialization::TvSerializer;

struct CGameUnderTest {
    CGameUnderTest() {
        Tavrin::Fuzz::setUpDemoItemsAndSigns();
        parts.records = &records;
        parts.settings = &settings;
    }

    bool load(TvSerializer& reader) { return Fenmoor::CGameSerializer(parts).deserialize(reader); }
    void save(TvSerializer& writer) {
        writer.setMode(true);
        if (!Fenmoor::CGameSerializer(parts).serialize(writer)) {
            std::abort();
        }
    }

    Fenmoor::Record::RecordManager records;
    Fenmoor::CSettingDataManager settings;
    Fenmoor::CGameSerializer::CParts parts;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameUnderTest game;
    const Tavrin::Fuzz::CInputGameData input;
    game.parts.gameData = input.get();
    TvSerializer reader;
    reader.getBuffer().assign(data, data + size);
    reader.setMode(false);
    if (!game.load(reader)) {
        return 0;
    }
    TvSerializer first;
    game.save(first);
    first.setMode(false);
    if (!game.load(first)) {
        std::abort();
    }
    TvSerializer second;
    game.save(second);
    if (second.getBuffer() != first.getBuffer()) {
        std::abort();
    }
    return 0;
}
