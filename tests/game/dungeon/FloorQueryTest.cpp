// What the floor answers about sight, exploration, neighbourhoods, rooms and lines, on small
// kit floors.

#include "game/dungeon/CellType.h"
#include "game/dungeon/Dungeon.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Fenmoor::Test {
namespace {

using Dungeon::CDungeon;
using Dungeon::CPoint;

// Stands for no cell: passed to track when there is no previous cell, and returned by
// getShootablePoints for a direction that does not exist.
constexpr CPoint kNone = CDungeon::kNonePoint;

// Two rooms joined by a corridor along row 3: room A (1..3, 1..4) with its door at (4, 3),
// room B (9..11, 1..4) with its door at (8, 3).
const std::vector<std::string> kTwoRooms = {
    "#############", "#...#####...#", "#...#####...#", "#...........#", "#...#####...#", "#############",
};
// Each plan gives left, top, right and bottom, both ends included, then the type and the doors. A
// door lies one column outside its rectangle, so (4, 3) counts as part of room A only where a
// query widens the room.
const std::vector<CFloorKit::CRoomPlan> kTwoRoomPlans = {
    {1, 1, 3, 4, Dungeon::RoomType_Normal, {{4, 3}}},
    {9, 1, 11, 4, Dungeon::RoomType_Normal, {{8, 3}}},
};

// Draws the explored flags as one string per row, so a failed comparison prints as a small map
// that can be held against the plan.
std::vector<std::string> exploredPlan(const Dungeon::CMap& map) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < map.getHeight(); ++y) {
        std::string row;
        for (int32_t x = 0; x < map.getWidth(); ++x) {
            row += map.getCell({x, y})->isExplored() ? 'x' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(FloorQuery, AnEnemyInADoorwaySeesItsRoomWidenedButNoOtherRoom) {
    CFloorKit kit(kTwoRooms, kTwoRoomPlans);
    kit.placePlayer({6, 3});
    auto enemy = kit.addActor({4, 3});
    const CDungeon& dungeon = kit.dungeon();
    struct Case {
        CPoint point;
        bool seen;
    };
    // Every query uses range 5 from (4, 3). Cell (9, 3) is exactly 5 columns away and (6, 3) only
    // 2, so the different answers come from the room the cell belongs to, not from distance alone.
    const Case cases[] = {
        {{1, 1}, true},   // the far corner of its room
        {{0, 0}, true},   // the room's wall ring
        {{5, 3}, true},   // the corridor cell just outside, within the widened room
        {{6, 3}, true},   // corridor within the range
        {{9, 3}, false},  // a cell of the other room, though within the range
        {{11, 3}, false}, // ... and out of it
        {{-1, 3}, true},  // outside the map: widened room, no room of its own
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dungeon.checkPointInView(enemy.get(), c.point, false, 5), c.seen)
            << c.point.x << "," << c.point.y;
    }
}

TEST(FloorQuery, ThePlayerInACorridorSeesByRangeAndTheOverridesLiftTheLimits) {
    CFloorKit kit(kTwoRooms, kTwoRoomPlans);
    CFakeActor& player = kit.placePlayer({5, 3});
    auto enemy = kit.addActor({6, 3});
    CDungeon& dungeon = kit.dungeon();
    // (3, 3) is only 2 cells away with a range of 5; it is refused because it lies in a room and
    // the player at (5, 3) is in none.
    EXPECT_FALSE(dungeon.checkPointInView(&player, {3, 3}, false, 5))
        << "a doorway does not lend the player a room";
    // The range is inclusive: from x = 5 a range of 2 reaches x = 7 but not x = 8.
    EXPECT_TRUE(dungeon.checkPointInView(&player, {7, 3}, false, 2));
    EXPECT_FALSE(dungeon.checkPointInView(&player, {8, 3}, false, 2));

    // (11, 1) is 6 columns away and inside room B, so with range 1 only an override can make it
    // visible.
    player.identifyFlags = Actor::CActor::kIdentifyFloor;
    EXPECT_TRUE(dungeon.checkPointInView(&player, {11, 1}, false, 1)) << "floor-identify sees everything";
    EXPECT_FALSE(dungeon.checkPointInView(&player, {11, 1}, true, 1)) << "unless the flags are ignored";
    player.identifyFlags = Actor::CActor::kIdentifyTrap;
    EXPECT_FALSE(dungeon.checkPointInView(&player, {11, 1}, false, 1)) << "trap-identify is no view";

    dungeon.getFloorData().brightFloor = 1;
    EXPECT_TRUE(dungeon.checkPointInView(enemy.get(), {11, 1}, false, 1)) << "a bright floor, for others";
    EXPECT_FALSE(dungeon.checkPointInView(&player, {11, 1}, false, 1)) << "not for the player";
    EXPECT_FALSE(dungeon.checkPointInView(nullptr, {5, 3}, false, 5));
    EXPECT_TRUE(dungeon.checkActorInSight(&player, enemy.get(), false, 1));
    EXPECT_FALSE(dungeon.checkActorInSight(&player, kit.makeActor().get(), false, 5)) << "standing nowhere";
}

TEST(FloorQuery, ExplorationMarksTheCorridorBlockThenTheRoomOnce) {
    CFloorKit kit(kTwoRooms, kTwoRoomPlans);
    CFakeActor& player = kit.placePlayer({6, 3});
    CDungeon& dungeon = kit.dungeon();
    // Tracking is called by hand after a placement; the second argument is the cell the actor came
    // from.
    dungeon.track(&player, kNone);
    EXPECT_EQ(exploredPlan(kit.map()), (std::vector<std::string>{
                                           ".............",
                                           ".............",
                                           ".............",
                                           ".....xxx.....",
                                           ".............",
                                           ".............",
                                       }))
        << "only the walkable cells of the 3 x 3 block";

    // Puts the player into room A, with the door (4, 3) given as the previous cell. Entering
    // reveals the whole room; x = 5 to 7 stay explored from the first call, so row 3 now shows x =
    // 1 to 7.
    dungeon.forcePutCellObject(&player, {3, 3});
    dungeon.track(&player, {4, 3});
    EXPECT_EQ(exploredPlan(kit.map()), (std::vector<std::string>{
                                           ".............",
                                           ".xxx.........",
                                           ".xxx.........",
                                           ".xxxxxxx.....",
                                           ".xxx.........",
                                           ".............",
                                       }))
        << "the gate and the room's walkable cells";

    // Clears one cell as a probe: if the step from (3, 3) to (2, 3) revealed the room again, the
    // cell would turn explored.
    kit.map().getCell({1, 1})->setExplored(false);
    dungeon.forcePutCellObject(&player, {2, 3});
    dungeon.track(&player, {3, 3});
    EXPECT_FALSE(kit.map().getCell({1, 1})->isExplored()) << "moving inside a revealed room changes nothing";

    auto enemy = kit.addActor({10, 3});
    dungeon.track(enemy.get(), kNone);
    EXPECT_FALSE(kit.map().getCell({10, 3})->isExplored()) << "only the player explores";
}

TEST(FloorQuery, IdentifyingTheFloorOrTheTrapsReachesTheWholeMapOnlyForThePlayer) {
    CFloorKit kit(kTwoRooms, kTwoRoomPlans);
    CFakeActor& player = kit.placePlayer({6, 3});
    auto trap = kit.addLandform({10, 2}, true, false);
    trap->setVisible(false);
    auto enemy = kit.addActor({2, 2});
    CDungeon& dungeon = kit.dungeon();

    // For the enemy the call sets its own flag and the hidden trap stays hidden; the same call for
    // the player shows the trap at once, although it lies in room B and the player stands in the
    // corridor.
    dungeon.setTrapIdentifiable(enemy.get(), true);
    EXPECT_FALSE(trap->isVisible());
    EXPECT_EQ(enemy->identifyFlags, Actor::CActor::kIdentifyTrap);
    dungeon.setTrapIdentifiable(&player, true);
    EXPECT_TRUE(trap->isVisible());

    dungeon.setFloorIdentifiable(&player, true);
    EXPECT_EQ(player.identifyFlags, Actor::CActor::kIdentifyTrap | Actor::CActor::kIdentifyFloor);
    EXPECT_TRUE(kit.map().getCell({11, 4})->isExplored());
    EXPECT_FALSE(kit.map().getCell({0, 0})->isExplored()) << "walls stay as they are";
    // The flags are separate bits, so trap-identify survives. Switching floor-identify off also
    // takes the explored mark of (11, 4) back.
    dungeon.setFloorIdentifiable(&player, false);
    EXPECT_EQ(player.identifyFlags, Actor::CActor::kIdentifyTrap);
    EXPECT_FALSE(kit.map().getCell({11, 4})->isExplored());
}

TEST(FloorQuery, NeighbourListsHaveEightEntriesInDirectionOrder) {
    CFloorKit kit({
        "...",
        "...",
        "...",
    });
    auto east = kit.addActor({1, 0});
    auto southEast = kit.addActor({1, 1});
    auto south = kit.addActor({0, 1});
    kit.addFloorItem({1, 1})->setVisible(false);
    // Index 0 is north and the directions go clockwise, so east, south-east and south are 2, 3 and
    // 4. From the corner (0, 0) the other five lie outside the map and stay null instead of being
    // left out, which keeps the index equal to the direction.
    const std::vector<Actor::CActor*> around = kit.dungeon().getAroundActorList(0, 0);
    EXPECT_EQ(around, (std::vector<Actor::CActor*>{nullptr, nullptr, east.get(), southEast.get(), south.get(),
                                                   nullptr, nullptr, nullptr}));
    const std::vector<Item::CItem*> items = kit.dungeon().getAroundItemList(0, 0);
    // Seven nulls mean that one entry is set: the item at (1, 1) is listed although it is
    // invisible.
    EXPECT_EQ(std::count(items.begin(), items.end(), nullptr), 7);

    uint32_t types[8];
    bool visible[8];
    kit.map().getCell({0, 1})->setCellType(Dungeon::CellType_Water);
    kit.dungeon().getAroundCellTypes(0, 0, types, visible);
    // Cells outside the map report 0; inside, 1 is floor and 4 is the water just set at (0, 1).
    EXPECT_EQ(std::vector<uint32_t>(types, types + 8), (std::vector<uint32_t>{0, 0, 1, 1, 4, 0, 0, 0}));
    EXPECT_EQ(std::vector<bool>(visible, visible + 8),
              (std::vector<bool>{false, false, true, true, true, false, false, false}))
        << "any visible object on the cell counts";
}

TEST(FloorQuery, ARoomCountsADoorwayActorOnlyWhenWidened) {
    CFloorKit kit(kTwoRooms, kTwoRoomPlans);
    auto inside = kit.addActor({2, 2}, Actor::CActor::ActorType_NonPlayer);
    auto doorway = kit.addActor({4, 3});
    auto far = kit.addActor({10, 2});
    const Dungeon::CRoom* roomA = kit.map().getRoom(0);
    // Passing true widens room A past its rectangle, x = 1 to 3, which takes in the door cell (4,
    // 3); (10, 2) stays outside even then.
    EXPECT_FALSE(kit.dungeon().checkRoomActorExist(roomA, doorway->uniqueID, false));
    EXPECT_TRUE(kit.dungeon().checkRoomActorExist(roomA, doorway->uniqueID, true));
    EXPECT_FALSE(kit.dungeon().checkRoomActorExist(roomA, far->uniqueID, true));
    // Type 0 filters nothing, and the list covers the widened room, so the doorway actor appears
    // without being asked for.
    EXPECT_EQ(kit.dungeon().getRoomActorList(roomA, 0),
              (std::vector<Actor::CActor*>{inside.get(), doorway.get()}));
    EXPECT_EQ(kit.dungeon().getRoomActorList(roomA, Actor::CActor::ActorType_Enemy),
              (std::vector<Actor::CActor*>{doorway.get()}));
}

// A stored room may lie far outside the map; the scans visit only the cells that exist.
TEST(FloorQuery, ARoomReachingFarOutsideTheMapIsScannedOnlyWhereTheMapIs) {
    CFloorKit kit({"...", "..."});
    auto actor = kit.addActor({2, 1});
    Dungeon::CRoom huge;
    // Over the full int32_t range each side spans 2^32 cells, so the scan has to be cut to the map
    // before it loops, and moving these bounds outward by 1 for the widening would overflow.
    huge.m_left = INT32_MIN;
    huge.m_top = INT32_MIN;
    huge.m_right = INT32_MAX;
    huge.m_bottom = INT32_MAX;
    EXPECT_TRUE(kit.dungeon().checkRoomActorExist(&huge, actor->uniqueID, true));
    EXPECT_EQ(kit.dungeon().getRoomActorList(&huge, 0).size(), 1u);
}

TEST(FloorQuery, ShotsStopInFrontOfWallsAndCollectEveryTargetInLine) {
    CFloorKit kit({
        "#########",
        "#.......#",
        "#########",
    });
    auto shooter = kit.addActor({1, 1});
    const CDungeon& dungeon = kit.dungeon();
    constexpr int32_t kEast = 2;
    constexpr uint32_t kActors = Dungeon::CellObjectType_Actor;
    // The arguments after the shooter are direction, mode, target kind, range (-1 for no limit),
    // whether to go on past targets and whether to go through walls.
    EXPECT_EQ(dungeon.getShootablePoints(shooter.get(), kEast, 0, kActors, -1, false, false),
              (std::vector<CPoint>{{7, 1}}))
        << "the cell in front of the wall";
    EXPECT_EQ(dungeon.getShootablePoints(shooter.get(), kEast, 0, kActors, -1, false, true),
              (std::vector<CPoint>{{8, 1}}))
        << "through walls: up to the map's edge";
    EXPECT_EQ(dungeon.getShootablePoints(shooter.get(), kEast, 0, kActors, 3, false, false),
              (std::vector<CPoint>{{4, 1}}));

    kit.addActor({3, 1});
    kit.addActor({5, 1});
    EXPECT_EQ(dungeon.getShootablePoints(shooter.get(), kEast, 0, kActors, -1, false, false),
              (std::vector<CPoint>{{3, 1}}));
    // Going on past targets lists each actor met and then the cell where the line ends, so the
    // last point need not hold a target.
    EXPECT_EQ(dungeon.getShootablePoints(shooter.get(), kEast, 0, kActors, -1, true, false),
              (std::vector<CPoint>{{3, 1}, {5, 1}, {7, 1}}));
    constexpr uint32_t kItems = Dungeon::CellObjectType_Item;
    EXPECT_EQ(dungeon.getShootablePoints(shooter.get(), kEast, 0, kItems, -1, false, false),
              (std::vector<CPoint>{{2, 1}}))
        << "a thrown item lands in front of an actor";

    // Closed to shots and placed in front of both actors. Mode 0 honours shotThrough, so the line
    // ends at (2, 1) even when targets are passed; mode 3 does not look at it and reaches the
    // actor at (3, 1).
    auto barrier = kit.addLandform({2, 1}, true, true);
    barrier->getStatus().shotThrough = 0;
    EXPECT_EQ(dungeon.getShootablePoints(shooter.get(), kEast, 0, kActors, -1, true, false),
              (std::vector<CPoint>{{2, 1}}))
        << "a landform closed to shots ends the line on its cell";
    EXPECT_EQ(dungeon.getShootablePoints(shooter.get(), kEast, 3, kActors, -1, false, false),
              (std::vector<CPoint>{{3, 1}}))
        << "a mode without a through flag passes every landform";
    // Directions run from 0 to 7, so 8 yields a list with the single none point, not an empty
    // list.
    EXPECT_EQ(dungeon.getShootablePoints(shooter.get(), 8, 0, kActors, -1, false, false),
              (std::vector<CPoint>{kNone}));
}

TEST(FloorQuery, AShotWithoutAFirstStepEndsOnTheShootersCellNotOnTheNonePoint) {
    CFloorKit kit({"...", "..."});
    auto shooter = kit.addActor({2, 0});
    constexpr uint32_t kActors = Dungeon::CellObjectType_Actor;
    EXPECT_EQ(kit.dungeon().getShootablePoints(shooter.get(), 1, 0, kActors, -1, false, false),
              (std::vector<CPoint>{{2, 0}}))
        << "facing out of the map";
    EXPECT_EQ(kit.dungeon().getShootablePoints(shooter.get(), 6, 0, kActors, 0, true, false),
              (std::vector<CPoint>{{2, 0}}))
        << "range 0";
}

TEST(FloorQuery, FindItemsByItemIDListsCellsInRowOrderAndNothingWithoutAMatch) {
    CFloorKit kit({"...", "..."});
    kit.addFloorItem({2, 0}, 9);
    kit.addFloorItem({0, 1}, 9);
    kit.addFloorItem({1, 1}, 3);
    EXPECT_EQ(kit.dungeon().findItemsByItemID(9), (std::vector<CPoint>{{2, 0}, {0, 1}}));
    EXPECT_TRUE(kit.dungeon().findItemsByItemID(4).empty());
}

TEST(FloorQuery, ScreenSightIsHalfTheWindowInCellsPlusTwo) {
    // 800 x 600 client area and 48-pixel cells: |dx| < 800 / 96 + 2 = 10, |dy| < 600 / 96 + 2 = 8.
    std::vector<std::string> plan(20, std::string(24, '.'));
    CFloorKit kit(plan);
    auto viewer = kit.addActor({1, 1});
    const CDungeon& dungeon = kit.dungeon();
    // From (1, 1) this is dx = 9 and dy = 7, the last cell inside; the two points below reach dx =
    // 10 and dy = 8, and the limits are exclusive.
    EXPECT_TRUE(dungeon.checkPointInActorSight({10, 8}, viewer.get()));
    EXPECT_FALSE(dungeon.checkPointInActorSight({11, 1}, viewer.get()));
    EXPECT_FALSE(dungeon.checkPointInActorSight({1, 9}, viewer.get()));
    auto stealthy = kit.addActor({15, 15});
    // An actor with condition 12 does not count as a viewer: at (15, 15) it is 3 cells from the
    // item, yet the first answer is false. It turns true once the plain actor moves to (12, 12), 6
    // cells away.
    stealthy->conditions.insert(12);
    auto target = kit.addFloorItem({18, 18});
    EXPECT_FALSE(dungeon.checkActorExistInSight(target.get()));
    kit.dungeon().forcePutCellObject(viewer.get(), {12, 12});
    EXPECT_TRUE(dungeon.checkActorExistInSight(target.get()));
}

TEST(FloorQuery, AnActorAloneOnTheFloorHasNobodyInSight) {
    CFloorKit kit({".....", ".....", "....."});
    CFakeActor& player = kit.placePlayer({1, 1});
    // An actor is not its own viewer, so being alone gives false.
    EXPECT_FALSE(kit.dungeon().checkActorExistInSight(&player));
    kit.addActor({3, 1});
    EXPECT_TRUE(kit.dungeon().checkActorExistInSight(&player));
}

TEST(FloorQuery, GetAroundCellDrawsAmongTiesAndNotForOneCandidate) {
    // The mover at (2, 2), the target two cells north at (2, 0): (1, 1), (2, 1) and (3, 1) are
    // the nearest neighbours, but (2, 1) is taken, which leaves a tie of two.
    CFloorKit kit({
        ".....",
        ".....",
        ".....",
        ".....",
    });
    auto mover = kit.addActor({2, 2});
    auto target = kit.addActor({2, 0});
    kit.addActor({2, 1});
    const CDungeon& dungeon = kit.dungeon();
    // Each scripted number picks an index among the tied cells: 0 takes (3, 1) and 1 takes (1, 1).
    // The count of 2 below shows one draw per call.
    kit.scriptRandom({0, 1});
    const Dungeon::CMapCell* first = dungeon.getAroundCell(mover.get(), target.get(), 0);
    const Dungeon::CMapCell* second = dungeon.getAroundCell(mover.get(), target.get(), 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getPoint(), (CPoint{3, 1})) << "candidates in direction order: north-east first";
    EXPECT_EQ(second->getPoint(), (CPoint{1, 1}));
    EXPECT_EQ(kit.randomDrawCount(), 2u);

    // Farthest: (3, 3) and (1, 3) tie; (2, 3) lies nearer.
    kit.scriptRandom({1});
    const Dungeon::CMapCell* far = dungeon.getAroundCell(mover.get(), target.get(), 1);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->getPoint(), (CPoint{1, 3})) << "south-east, then south-west";

    // One candidate draws nothing.
    kit.map().getCell({1, 1})->setCellType(Dungeon::CellType_Wall);
    // Scripting new numbers also restarts the draw count, so the 0 below refers to this one call.
    // A needless draw would shift the numbers that later random choices receive.
    kit.scriptRandom({1});
    const Dungeon::CMapCell* only = dungeon.getAroundCell(mover.get(), target.get(), 0);
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->getPoint(), (CPoint{3, 1}));
    EXPECT_EQ(kit.randomDrawCount(), 0u);
    EXPECT_EQ(dungeon.getAroundCell(mover.get(), target.get(), 2), nullptr) << "no such mode";
}

} // namespace
} // namespace Fenmoor::Test
