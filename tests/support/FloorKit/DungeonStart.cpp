#include "tests/support/FloorKit/DungeonStart.h"

#include "game/core/manager/GameManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/Dungeon.h"

#include <chrono>
#include <memory>
#include <thread>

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
    if (!dungeon.initialize()) {
        return false;
    }
    // The failed resume has run when this returns, so a test's own jobs are the only ones, and
    // the job-list-empty event is as a dungeon without jobs leaves it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!dungeon.isJobListEmpty()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    dungeon.resetJobListEmpty();
    return true;
}

} // namespace Fenmoor::Test
