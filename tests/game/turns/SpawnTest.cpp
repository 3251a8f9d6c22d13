/*
 * Checks how a floor is populated: which enemy the list yields, where enemies, non-players and
 * landforms are placed or refused, and how often new enemies arrive during play. The placement
 * tests share a kit floor whose random draws are scripted in advance, so each choice is
 * predictable. The generation tests build a bare dungeon instead, take it through its loading
 * states to the floor state and count the arrival actions that its turn cycles push to a recording
 * manager.
 */
#include "game/core/manager/GameManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/ArrivalActorAction.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/TurnController.h"
#include "tests/game/core/script/ScriptTestSupport.h"
#include "tests/game/turns/ProbeTables.h"
#include "tests/support/FloorKit/DungeonStart.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Dungeon::CDungeon;
using Dungeon::CPoint;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

// The raw value that makes getRangeReal(0, 100) give about `percent`.
uint32_t rawFor(double percent) {
    // Scales the percentage to the 32-bit range and rounds down: 30 becomes 1288490188. The
    // percentage must stay below 100, because 100 gives 2^32 itself, which does not fit into
    // uint32_t.
    return static_cast<uint32_t>(std::floor(percent / 100.0 * 4294967296.0));
}

// A room of 3 x 2 floor cells at (1, 1)..(3, 2) and a corridor cell at (5, 1).
class SpawnFloor : public ::testing::Test {
protected:
    void SetUp() override {
        kit.scripts().add(u"E/setup.lua", "\n");
        kit.scripts().add(u"E/actor.lua", "Actor.Event = {}\n"
                                          "function Actor.Event.onArrival() Actor.note('onArrival') end\n");
        kit.scripts().add(u"L/setup.lua", "\n");
        kit.scripts().add(u"L/landform.lua", "\n");
        // The player stands in the corridor, so all six cells of the room are free when a test
        // begins.
        kit.placePlayer({5, 1});
    }
    // The player is a turn actor too and is included in this count.
    int32_t actorCount() { return kit.dungeon().getTurnController()->getActorCount(); }

    ScopedProbeTables probes;
    CFloorKit kit{{"#######", "#ooo#.#", "#ooo###", "#######"}, {{1, 1, 3, 2}}};
    ScriptErrorRecorder errors;
};

// `drawn` is empty where no enemy may come out. `draws` is the number of random values the call
// may use.
struct DrawCase {
    const char* name;
    std::vector<float> rates;
    double percent;
    std::optional<std::u16string> drawn;
    size_t draws;
};

class SpawnEnemyList : public SpawnFloor, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(SpawnEnemyList, DrawsByTheRunningSumThenAFallback) {
    const std::u16string names[] = {u"A/", u"B/", u"C/"};
    for (size_t i = 0; i < GetParam().rates.size(); ++i) {
        kit.dungeon().addEnemyList(names[i], GetParam().rates[i]);
    }
    // The first value decides the draw, the second picks among several fallbacks. With the rates
    // 30, 30, -1 the running sums are 30 and 60: a draw of 30 still yields A/, 45 yields B/, and
    // 70 is past both and goes to C/, whose negative rate marks it as a fallback.
    kit.scriptRandom({rawFor(GetParam().percent), 0});
    const std::optional<Dungeon::CPopEnemyInfo> drawn = kit.dungeon().getPopEnemyInfo();
    // Asserted first, so that the expected directory is dereferenced only in cases that have one.
    ASSERT_EQ(drawn.has_value(), GetParam().drawn.has_value());
    if (drawn) {
        EXPECT_EQ(drawn->directory.str(), *GetParam().drawn);
    }
    EXPECT_EQ(kit.randomDrawCount(), GetParam().draws) << "a second draw only for a fallback";
}

INSTANTIATE_TEST_SUITE_P(Cases, SpawnEnemyList,
                         ::testing::Values(DrawCase{"Draw70TakesTheFallback", {30, 30, -1}, 70, u"C/", 1},
                                           DrawCase{"Draw30TakesTheFirst", {30, 30, -1}, 30, u"A/", 1},
                                           DrawCase{"Draw45TakesTheSecond", {30, 30, -1}, 45, u"B/", 1},
                                           DrawCase{
                                               "TheFallbackIsDrawnAmongSeveral", {30, -1, -1}, 70, u"B/", 2},
                                           DrawCase{"OnlyRateZeroNeverYields", {0, 0}, 0, std::nullopt, 1},
                                           DrawCase{"NoFallbackNoEnemy", {30}, 80, std::nullopt, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpawnFloor, RemovingAnEnemyFromTheListClearsItsEntriesInPlace) {
    kit.dungeon().addEnemyList(u"A/", 50.0f, 2);
    kit.dungeon().addEnemyList(u"B/", 50.0f);
    kit.dungeon().addEnemyList(u"A/", 10.0f);
    kit.dungeon().removeEnemyFromEnemyList(u"A/");
    const auto& list = kit.dungeon().getEnemyList();
    // The list keeps its length and B/ stays at index 1, so indexes into the list remain valid
    // after a removal.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[0].directory.empty());
    EXPECT_EQ(list[0].rate, -1.0f);
    EXPECT_EQ(list[0].value, 0);
    EXPECT_EQ(list[1].directory.str(), u"B/");
}

TEST_F(SpawnFloor, AnEnemyAskedForNoPointOrATakenOneGoesToAFreeRoomCellAndPassesItsFirstTurn) {
    const auto blocker = kit.addActor({1, 1});
    kit.scriptRandom({0, 0, 0, 0});
    Actor::CActor* random = kit.dungeon().createEnemy(u"E/", CDungeon::kNonePoint, false);
    ASSERT_NE(random, nullptr);
    // The order runs down each column: (1, 1) is taken by the blocker, so (1, 2) is next. For the
    // second enemy both are taken, which makes it (2, 1).
    EXPECT_EQ(random->getCell(), kit.map().getCell({1, 2})) << "the first free cell, column by column";
    // The last argument of createEnemy decides this: false makes the enemy pass its first turn,
    // true lets it act at once.
    EXPECT_TRUE(random->isSkip());
    Actor::CActor* moved = kit.dungeon().createEnemy(u"E/", {1, 1}, true);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->getCell(), kit.map().getCell({2, 1})) << "the taken cell's room";
    EXPECT_FALSE(moved->isSkip());
    EXPECT_EQ(probes.calls(), (Lines{"onArrival", "onArrival"}));
    EXPECT_EQ(blocker->getCell(), kit.map().getCell({1, 1}));
}

TEST_F(SpawnFloor, ATwentyFirstActorOrAFailedSetUpIsRefusedWithNothingLeft) {
    // Nineteen actors and the player make twenty, the full number.
    for (int i = 0; i < 19; ++i) {
        kit.dungeon().addTurnActor(kit.makeActor(), false);
    }
    ASSERT_EQ(actorCount(), 20);
    EXPECT_EQ(kit.dungeon().createEnemy(u"E/", {2, 1}, false), nullptr);
    // Frees one place, so that the next refusal can come only from the failed set-up and not from
    // the full floor.
    kit.dungeon().removeActor(kit.dungeon().getTurnController()->getActor(19).get());
    EXPECT_EQ(kit.dungeon().createEnemy(u"Missing/", {2, 1}, false), nullptr);
    EXPECT_EQ(actorCount(), 19);
    // The actor count alone would not show an object left behind on the cell by a refused
    // creation.
    EXPECT_EQ(kit.map().getCell({2, 1})->getObjectCount(), 0u);
}

TEST_F(SpawnFloor, ANonPlayerGetsNoSecondAttempt) {
    kit.addActor({2, 1});
    // An enemy asked for a taken cell is moved to a free one in the room; a non-player is refused
    // instead. The count at the end is the player, the blocker and the second non-player.
    EXPECT_EQ(kit.dungeon().createNonPlayer(u"E/", {2, 1}, false), nullptr);
    Actor::CActor* other = kit.dungeon().createNonPlayer(u"E/", {3, 1}, false);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getActorType(), Actor::CActor::ActorType_NonPlayer);
    EXPECT_EQ(actorCount(), 3);
}

TEST_F(SpawnFloor, ALandformNeedsAWalkableCellAndAlwaysPassesItsFirstTurn) {
    EXPECT_EQ(kit.dungeon().createLandform(u"L/", {0, 0}, true), nullptr) << "a wall";
    // Uses the same cell as the successful call below, which shows that a failed set-up leaves the
    // cell usable.
    EXPECT_EQ(kit.dungeon().createLandform(u"Missing/", {2, 2}, true), nullptr);
    Dungeon::CLandform* landform = kit.dungeon().createLandform(u"L/", {2, 2}, true);
    ASSERT_NE(landform, nullptr);
    // Passing true does not help here: unlike an enemy, the landform passes its first turn all the
    // same.
    EXPECT_TRUE(landform->isSkip());
    EXPECT_EQ(landform->getCell(), kit.map().getCell({2, 2}));
    EXPECT_EQ(kit.dungeon().getTurnController()->getLandformCount(), 1);
}

TEST_F(SpawnFloor, APoppedEnemyTakesItsEntrysGrade) {
    kit.dungeon().addEnemyList(u"E/", 100.0f, 3);
    // With a single entry at rate 100, the zero draw selects it. The entry's third value, 3,
    // becomes the enemy's grade.
    kit.scriptRandom({0, 0, 0});
    Actor::CActor* enemy = kit.dungeon().popEnemy(false);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->getActorStatus().getGrade(), 3);
    EXPECT_TRUE(enemy->isSkip());
}

TEST(SpawnPoint, RandomPlacementIsAskedByTheNonePointForEnemiesAndByTheOpenForms) {
    // The flag selects the rule. With true, (-1, -1) asks for a random point while (0, 0) and (2,
    // 3) do not. With false, (0, 1) and (4, 0) ask, each having a zero coordinate, and (-1, -1)
    // does not.
    EXPECT_TRUE(CDungeon::asksForRandomPoint({-1, -1}, true));
    EXPECT_FALSE(CDungeon::asksForRandomPoint({-1, -1}, false));
    EXPECT_TRUE(CDungeon::asksForRandomPoint({0, 1}, false));
    EXPECT_TRUE(CDungeon::asksForRandomPoint({4, 0}, false));
    EXPECT_FALSE(CDungeon::asksForRandomPoint({0, 0}, true));
    EXPECT_FALSE(CDungeon::asksForRandomPoint({2, 3}, true));
}

// --- automatic generation during play ---

struct GenerationCase {
    const char* name;
    int32_t interval;
    size_t arrivals;
};

class SpawnAutoGeneration : public ::testing::TestWithParam<GenerationCase> {
protected:
    void SetUp() override {
        auto side = std::make_unique<CRecordingSceneSide>();
        scenes = side.get();
        game->setSceneSide(std::move(side));
        ASSERT_TRUE(Fenmoor::Test::initializeWithoutFloor(dungeon));
        dungeon.setLoadingScreenEnabled(true);
        dungeon.setLoadingScreen(nullptr);
        // The empty job gives the loading state something to finish. The updates must wait until
        // the job list is empty, and the last one needs the fade switched off; the assertion then
        // confirms that the floor state was reached.
        dungeon.addJob([] {});
        for (int i = 0; i < 10000 && !dungeon.isJobListEmpty(); ++i) {
            std::this_thread::sleep_for(1ms);
        }
        dungeon.update();
        dungeon.update();
        scenes->setFadeActive(false);
        dungeon.update();
        ASSERT_TRUE(dungeon.isInState(&CDungeon::stateFloor));
        // Arrivals are recorded from here on and not carried out, so no enemy joins the floor and
        // the player stays alone in its turn cycles.
        dungeon.setActionManager(actions);
        dungeon.addTurnActor(player, false);
        dungeon.setPlayer(player.get());
    }
    void TearDown() override {
        // The player and the scene side are released around finalize: the dungeon lets go of the
        // player first, and the scene side stays until the dungeon is finished.
        dungeon.setPlayer(nullptr);
        dungeon.finalize();
        game->setSceneSide(nullptr);
    }

    CGameManager* game = CGameManager::getInstance();
    CRecordingSceneSide* scenes = nullptr;
    std::shared_ptr<CFakeActor> player = std::make_shared<CFakeActor>(Actor::CActor::ActorType_Player, 1);
    std::shared_ptr<CRecordingActionManager> actions = std::make_shared<CRecordingActionManager>();
    CDungeon dungeon;
};

// The interval 1 used to generate once per process: the flag that allowed it never cleared.
TEST_P(SpawnAutoGeneration, AnEnemyArrivesAtEachCycleOfTheInterval) {
    dungeon.getFloorData().enemyAutoGenerateTurnCount = GetParam().interval;
    // Set above the largest expected count of 5, so the limit does not hide the effect of the
    // interval.
    dungeon.getFloorData().maxAutoGenerateEnemyCount = 10;
    dungeon.addEnemyList(u"E/", 100.0f, 2);
    for (int frame = 0; frame < 7; ++frame) {
        dungeon.update(); // each frame runs one turn cycle of the lone player (turns 2 to 6)
    }
    // Turns 2 to 6 are five cycles. Interval 1 generates in each of them, interval 2 in turns 2, 4
    // and 6, which makes three, and interval 0 switches the generation off.
    EXPECT_EQ(actions->pushed.size(), GetParam().arrivals);
    for (const auto& pushed : actions->pushed) {
        const auto* arrival = dynamic_cast<const Action::CArrivalActorAction*>(pushed.get());
        ASSERT_NE(arrival, nullptr);
        EXPECT_EQ(arrival->getDirectory(), u"E/");
        EXPECT_TRUE(arrival->isFirstTurn());
        // The level is the third value of the enemy list entry added above.
        EXPECT_EQ(arrival->getLevel(), 2);
        EXPECT_FALSE(arrival->isReplace());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SpawnAutoGeneration,
                         ::testing::Values(GenerationCase{"EveryCycle", 1, 5},
                                           GenerationCase{"EverySecond", 2, 3}, GenerationCase{"Off", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Fenmoor::Test
