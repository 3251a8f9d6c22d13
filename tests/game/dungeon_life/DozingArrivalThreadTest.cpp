// An enemy brought onto the floor by a loader thread hears its arrival there: its dozing reads
// the map and the player's place and changes only the enemy, under the frame lock the loader
// holds, while the game thread goes on with the enemies already on the floor.
#include "engine/thread/Singleton.h"
#include "game/actor/condition/DozingCondition.h"
#include "game/core/manager/FrameLock.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/Room.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using Fenmoor::CFrameGuard;
using Fenmoor::CGameManager;
using Fenmoor::Actor::CActor;
using Fenmoor::Actor::Condition::CDozingCondition;
using Fenmoor::Test::CFakeActor;

struct ReleasesGameManager {
    ~ReleasesGameManager() { Tavrin::System::singleton<CGameManager>::release(); }
};

TEST(DozingArrival, ALoaderThreadsArrivalsInAMonsterHouseRaceNoGameThreadTurn) {
    ReleasesGameManager releaser;
    // A monster house (x 1..5, y 1..3) and a corridor the player walks along.
    Fenmoor::Test::CFloorKit kit({"##########", "#ooooo####", "#ooooo...#", "#ooooo####", "##########"});
    kit.map().getCell({1, 1})->getRoom()->m_type = Fenmoor::Dungeon::RoomType_MonsterHouse;
    kit.placePlayer({8, 2});
    kit.scriptRandom({});
    const std::shared_ptr<CFakeActor> resident = kit.addActor({5, 3});
    resident->getConditionController().onArrival();
    Fenmoor::CFrameLock& frameLock = CGameManager::getInstance()->getFrameLock();

    constexpr int kArrivals = 8;
    std::vector<std::shared_ptr<CFakeActor>> arrived;
    std::thread loader([&] {
        for (int i = 0; i < kArrivals; ++i) {
            CFrameGuard lock(frameLock);
            std::shared_ptr<CFakeActor> enemy = kit.addActor({1 + i % 4, 1 + i / 4});
            enemy->getConditionController().onArrival();
            arrived.push_back(enemy);
        }
    });
    for (int turn = 0; turn < 50; ++turn) {
        CFrameGuard lock(frameLock);
        kit.placePlayer({turn % 2 == 0 ? 7 : 8, 2});
        resident->getConditionController().onEnterTurn();
    }
    loader.join();

    ASSERT_EQ(arrived.size(), static_cast<size_t>(kArrivals));
    for (const auto& enemy : arrived) {
        EXPECT_TRUE(enemy->getConditionController().isCondition(CDozingCondition::kType));
        enemy->getConditionController().onEnterTurn();
        EXPECT_FALSE(enemy->getConditionController().getAllEnableAction())
            << "held until the player steps in";
    }
}

} // namespace
