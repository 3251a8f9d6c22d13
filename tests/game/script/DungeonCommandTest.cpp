// What a script cannot read back through the Dungeon table: the message log's kinds, the item
// menu, the leave requests, the records breakingWall keeps and the floor's random draws.
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptError.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/MonsterHouseInfo.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/ShopInfo.h"
#include "tests/game/script/ConformanceHost.h"
#include "tests/game/script/ScriptRunner.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/ScriptedRandom.h"
#include "tools/floor-plan/FloorPlan.h"
#include "tools/floor-plan/PlanMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

class DungeonCommand : public ::testing::Test {
protected:
    // The manager owns the recording side from here on; the raw pointer is kept only to read its
    // calls and is good until TearDown puts null in its place.
    void SetUp() override {
        auto side = std::make_unique<CRecordingSceneSide>();
        sceneSide = side.get();
        CGameManager::getInstance()->setSceneSide(std::move(side));
    }
    void TearDown() override { CGameManager::getInstance()->setSceneSide(nullptr); }

    // A current dungeon on the plan's map, with a recording message log.
    void floor(const std::vector<std::string>& rows) {
        Tools::FloorPlan::CFloorPlan plan;
        std::string error;
        auto map = std::make_shared<Dungeon::CMap>();
        // A failed assertion returns from this helper only, not from the test that called it.
        ASSERT_TRUE(plan.parse(rows, error)) << error;
        ASSERT_TRUE(Tools::FloorPlan::buildMap(plan, CFloorKit::kCellSize, *map));
        scoped.host->newDungeon(std::move(map));
        dungeon().setMessageManager(messages);
    }
    // Runs a chunk in a state made for this call. True needs three things: the source loads, it
    // runs without raising, and the handler was told of no error. So a bound function that reports
    // an error without raising it still makes the run count as failed.
    bool run(const std::string& source) {
        std::string errors;
        // Declared after the text it appends to by reference, so it is destroyed first and never
        // writes to a dead string.
        CScopedScriptErrorHandler recorder([&errors](const ScriptError& error) { errors += error.message; });
        auto state = runner.makeState("", "empty");
        if (!state || !state->hasState()) {
            return false;
        }
        lua_State* L = state->getLuaState();
        // A source that does not load is not called. Either failure leaves its message on top of
        // the stack, where the expectation reads it.
        const bool ran = luaL_loadstring(L, source.c_str()) == 0 && lua_pcall(L, 0, 0, 0) == 0;
        EXPECT_TRUE(ran) << lua_tostring(L, -1);
        return ran && errors.empty();
    }
    // Looked up on each use, because floor() gives the host a new dungeon and a reference kept
    // from before would refer to the old one.
    Dungeon::CDungeon& dungeon() { return *scoped.host->dungeon; }

    // Must stay above the runner, which is built from its host and is destroyed before it.
    ScopedConformanceHost scoped;
    ScriptRunner runner{scoped.host};
    CRecordingSceneSide* sceneSide = nullptr;
    std::shared_ptr<CRecordingMessageManager> messages = std::make_shared<CRecordingMessageManager>();
};

TEST_F(DungeonCommand, LogLinesAndBackgroundTextsTakeTheirKinds) {
    floor({"..."});
    ASSERT_TRUE(run("Dungeon.addLogMessage('扉が開いた。') Dungeon.addBackgroundLog('B1F')"));
    EXPECT_EQ(messages->messages,
              (std::vector<CRecordingMessageManager::Message>{{1, u"扉が開いた。"}, {3, u"B1F"}}));
}

TEST_F(DungeonCommand, OpenItemMenuPushesAnItemMenuLayerOnTheScript) {
    floor({"..."});
    // Drops whatever was recorded before the script, since the whole list of calls is compared
    // below.
    sceneSide->clearCalls();
    ASSERT_TRUE(run("Dungeon.openItemMenu('Script/UI/Shop.lua')"));
    EXPECT_EQ(sceneSide->calls(), (std::vector<std::string>{"pushLayer ItemMenuLayer Script/UI/Shop.lua"}));
}

TEST_F(DungeonCommand, ANextSceneTypeLeavesForTheSceneAndAPathGoesToThatFloor) {
    floor({"..."});
    ASSERT_TRUE(run("Dungeon.setNextSceneType(7) Dungeon.requestNextDungeon()"));
    EXPECT_EQ(dungeon().getJumpSceneType(), 7);

    // A new dungeon, so that the 7 set above cannot reach the check for 0 below.
    floor({"..."});
    ASSERT_TRUE(run("Dungeon.requestNextDungeon('Dungeon/Cave/B2.lua')"));
    EXPECT_EQ(dungeon().getFloorData().nextDungeonScriptPath.str(), u"Dungeon/Cave/B2.lua");
    EXPECT_EQ(dungeon().getJumpSceneType(), 0) << "no scene: the floor changes";
}

TEST_F(DungeonCommand, BreakingWallKeepsTheShopsGoodsOverTheMonsterHouseAndTellsThePlayerOfAHouse) {
    // Two rooms of two cells each, at x 1 to 2 and x 6 to 7, with the wall at x 3 to 5 between
    // them and a border all round.
    floor({"HHHHHHHHH", "Hoo###ooH", "HHHHHHHHH"});
    Dungeon::CMap& map = *dungeon().getMap();
    ASSERT_EQ(map.getRoomCount(), 2u);
    map.getRoom(0)->m_type = Dungeon::RoomType_MonsterHouse;
    map.getRoom(0)->m_monsterHouse = std::make_shared<Dungeon::CMonsterHouseInfo>();
    map.getRoom(1)->m_type = Dungeon::RoomType_Shop;
    auto shop = std::make_shared<Dungeon::CShopInfo>();
    shop->getGoods().push_back({5, 6, 1, 300});
    map.getRoom(1)->m_shop = shop;
    FloorLog log;
    auto player = std::make_shared<CFakeActor>(Actor::CActor::ActorType_Player, 1, &log);
    // The dungeon gets a bare pointer while the test owns the actor, so the pointer is taken back
    // at the end, before the actor goes.
    dungeon().setPlayer(player.get());

    ASSERT_TRUE(run("assert(Dungeon.breakingWall() == true)"));
    ASSERT_EQ(map.getRoomCount(), 1u);
    EXPECT_EQ(map.getRoom(0)->m_type, Dungeon::RoomType_Shop);
    // Compares pointers: the merged room, which sits at the index the monster house had, must hold
    // the very same shop record and not a copy.
    EXPECT_EQ(map.getRoom(0)->m_shop, shop) << "the goods stay with the shop";
    // This cell was part of the wall between the two rooms.
    EXPECT_TRUE(map.getCell({3, 1})->isExplored()) << "the whole floor explored";
    EXPECT_FALSE(map.getCell({0, 0})->isExplored()) << "the border is not";
    EXPECT_EQ(log, (FloorLog{"event " + logName(player.get()) + " onRoomIn"})) << "a monster house was there";
    dungeon().setPlayer(nullptr);
}

TEST_F(DungeonCommand, RandomRoomsAndPointsDrawOnceEachAndNotWithoutACandidate) {
    floor({"oo...oo", "oo...oo"});
    // The first draw, 1, picks the second of the two rooms. The second draw, 2, picks the third
    // cell of that room: column by column the cells are (5,0), (5,1), (6,0), (6,1), which gives
    // (6,0), while row by row it would be (5,1).
    auto random = std::make_unique<Tavrin::Test::ScriptedRandom>(std::vector<uint32_t>{1, 2});
    Tavrin::Test::ScriptedRandom* draws = random.get();
    CGameManager::getInstance()->setRandomGenerator(std::move(random));
    ASSERT_TRUE(run("room = Dungeon.getRandomRoom()\n"
                    "assert(room == Map.getRoom(1))\n"
                    "local x, y = Dungeon.getRandomRoomPoint(room, true)\n"
                    "assert(x == 6 and y == 0, x .. ',' .. y)\n" // column by column: the third cell
                    "x, y = Dungeon.getRandomRoomPoint(room, false)\n"
                    "assert(x == -1 and y == -1)"));
    // Two draws for three calls: the last one found no cell, answered -1, -1 and left the
    // generator alone. The count is read before the generator is replaced, which ends the life of
    // the object behind this pointer.
    EXPECT_EQ(draws->drawCount(), 2u);
    CGameManager::getInstance()->setRandomGenerator(nullptr);
}

} // namespace
} // namespace Fenmoor::Test
