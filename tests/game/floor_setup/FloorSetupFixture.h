#pragma once

#include "game/core/manager/GameManager.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/Dungeon.h"
#include "tests/game/core/script/ScriptTestSupport.h"
#include "tests/game/data/serializer/SerializerFixture.h"
#include "tests/support/ScratchDirectory.h"

#include <memory>
#include <string>

namespace Fenmoor::Test {

// A dungeon directory "Dungeon/TA/" in memory: its "Setup.lua", a floor "001.lua" whose map is a
// 5 x 5 room with the start at (2, 2), and "Dungeon/TB/" beside it, over the serializer
// fixture's player, factories, loading screen and HUD, with the game data and the scenes' blocks, with saves
// going to a scratch folder.
class FloorSetupFixture : public SerializerFixture {
protected:
    static constexpr const char16_t* kFirstFloor = u"Dungeon/TA/001.lua";
    static constexpr const char16_t* kHudPath = u"Script/HUD/PLYR/PlayerGauge.lua";

    // A floor script: the thirteen functions, with `extra` appended (it may redefine any).
    static std::string floorScript(int floorNumber, const std::string& extra = "") {
        return "function getFloorNumber() return " + std::to_string(floorNumber) + R"( end
function getPrevScene() return 0 end
function getNextScene() return 0 end
function getPrevDungeon() return "" end
function getNextDungeon() return "Dungeon/TA/002.lua" end
function getBackMovieFilePath() return "" end
function getMapEffectFilePath() return "" end
function getMaxAutoGenerateEnemyCount() return 5 end
function getEnemyAutoGenerateTurnCount() return 30 end
function generate()
    Map.create(48, 5, 5)
    for y = 0, 4 do
        for x = 0, 4 do
            Map.Cell.setCellType(x, y, 1)
        end
    end
    Map.setStartPosition(2, 2)
end
function setup() end
function getInitialEnemyCount() return 0 end
function setupEvent() end
)" + extra;
    }

    void SetUp() override {
        SerializerFixture::SetUp();
        auto owned = std::make_unique<CGameDataManager>();
        data = owned.get();
        game()->setGameData(std::move(owned));
        data->reset();
        auto settingOwned = std::make_unique<CSettingDataManager>();
        settings = settingOwned.get();
        game()->setSettingData(std::move(settingOwned));

        kit.scripts().add(u"Dungeon/TA/Setup.lua", R"(
function getBGM() return "BGM/ta.ogg" end
function getResourceDirectory() return "Res/TA/" end
)");
        kit.scripts().add(u"Dungeon/TB/Setup.lua", R"(
function getBGM() return "BGM/tb.ogg" end
function getResourceDirectory() return "" end
)");
        kit.scripts().add(kFirstFloor, floorScript(1));
        kit.scripts().add(u"Dungeon/TA/002.lua", floorScript(2));
        kit.scripts().add(u"Dungeon/TB/001.lua", floorScript(1));
    }
    void TearDown() override {
        game()->setSettingData(nullptr);
        game()->setGameData(nullptr);
        SerializerFixture::TearDown();
    }

    static CGameManager* game() { return CGameManager::getInstance(); }
    Dungeon::CDungeon& dungeon() { return kit.dungeon(); }
    Actor::CActor* player() const { return data->getPlayer().get(); }

    std::string errorText() const {
        std::string text;
        for (const ScriptError& error : errors.errors()) {
            text += error.message + "\n";
        }
        return text;
    }

    Tavrin::Test::ScratchDirectory saves;
    ScriptErrorRecorder errors;
    CGameDataManager* data = nullptr;
    CSettingDataManager* settings = nullptr;
};

} // namespace Fenmoor::Test
