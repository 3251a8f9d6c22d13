#include "tests/support/FloorKit/DungeonStart.h"

#include "game/core/manager/GameManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/Dungeon.h"

#include <memory>

namespace Fenmoor::Test {

namespace {

// A developer slot no test writes.
constexpr int32_t kUnsavedSlot = -99;

} // namespace

void askForNothingToResume() {
    CGameManager* game = CGameManager::getInstance();
    auto* settings = dynamic_cast<CSettingDataManager*>(game->getSettingData());
    if (settings == nullptr) {
        auto owned = std::make_unique<CSettingDataManager>();
        settings = owned.get();
        game->setSettingData(std::move(owned));
    }
    CDungeonSetting& block = settings->getDungeonSetting();
    block.resume = 1;
    block.slot = kUnsavedSlot;
    block.dungeonScriptPath.assign(u"");
}

bool initializeWithoutFloor(Dungeon::CDungeon& dungeon) {
    askForNothingToResume();
    return dungeon.initialize();
}

} // namespace Fenmoor::Test
