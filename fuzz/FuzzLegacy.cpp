// Reads arbitrary bytes as the payload of an older save format (TAVRIN_LEGACY_VERSION), as
// continuing such a save does, over the demo game's player, item and sign scripts (content/,
// served as the archives). Whatever the bytes, the game data keeps its storage lists, a player
// and money the game can hold (version 1 keeps the amount it stored, as it had no limit).
#include "engine/serialization/Serializer.h"
#include "fuzz/DemoGameContent.h"
#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/save/legacy/VersionGameSerializers.h"
#include "game/save/legacy/VersionSaveDataControllers.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using Tavrin::Serialization::TvSerializer;

struct CGameUnderTest {
    CGameUnderTest() {
        if (!Tavrin::Fuzz::setUpDemoItemsAndSigns(TAVRIN_FUZZ_CONTENT)) {
            std::abort();
        }
        Fenmoor::CGameManager::getInstance()->setSettingData(
            std::make_unique<Fenmoor::CSettingDataManager>());
    }

    bool load(Fenmoor::CGameDataManager* gameData, TvSerializer& reader) {
#if TAVRIN_LEGACY_VERSION == 1
        Fenmoor::CVersion1SaveDataController controller(gameData);
        return Fenmoor::CVersion1GameSerializer(&controller).deserialize(reader);
#elif TAVRIN_LEGACY_VERSION == 2
        Fenmoor::CVersion2SaveDataController controller(gameData);
        return Fenmoor::CVersion2GameSerializer(&controller).deserialize(reader);
#elif TAVRIN_LEGACY_VERSION == 3
        Fenmoor::CVersion3SaveDataController controller(gameData);
        return Fenmoor::CVersion3GameSerializer(&controller).deserialize(reader);
#elif TAVRIN_LEGACY_VERSION == 4
        Fenmoor::CVersion4SaveDataController controller(gameData);
        return Fenmoor::CVersion4GameSerializer(&controller).deserialize(reader);
#else
        Fenmoor::CVersion5SaveDataController controller(gameData);
        return Fenmoor::CVersion5GameSerializer(&controller).deserialize(reader);
#endif
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameUnderTest game;
    const Tavrin::Fuzz::CInputGameData input;
    TvSerializer reader;
    reader.getBuffer().assign(data, data + size);
    reader.setMode(false);
    game.load(input.get(), reader);
    Fenmoor::CGameDataManager& gameData = *input;
    for (int32_t list = 0; list < static_cast<int32_t>(Fenmoor::CGameDataManager::kStorageListCount);
         ++list) {
        if (gameData.getStorageItemList(list) == nullptr) {
            std::abort();
        }
    }
    if (gameData.getPlayerObject() == nullptr ||
        (TAVRIN_LEGACY_VERSION != 1 &&
         gameData.getPlayerMoney() > Fenmoor::CGameDataManager::kMaxPlayerMoney)) {
        std::abort();
    }
    return 0;
}
