// Putting cell objects on the floor, the one-step move tests, removal and item transfers, on
// small kit floors.

#include "game/dungeon/CellObjectTypeName.h"
#include "game/dungeon/CellType.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/PathFinder.h"
#include "game/dungeon/TurnController.h"
#include "tests/support/CaseName.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Fenmoor::Test {
namespace {

using Dungeon::CCellObject;
using Dungeon::CDungeon;
using Dungeon::CPoint;

// Stands below for the cell of an object that is on no cell, for the answer of a search that
// placed nothing, and for the missing origin of a step test.
constexpr CPoint kNone = CDungeon::kNonePoint;

// Nine by nine cells, x to the right and y downwards from 0. Floor runs from 1 to 7 both ways with
// walls at 0 and 8, so {0, 0} is a wall and {9, 4} is already outside the map.
const std::vector<std::string> kOpenFloor = {
    "#########", "#.......#", "#.......#", "#.......#", "#.......#",
    "#.......#", "#.......#", "#.......#", "#########",
};

// Turns a null cell into kNone, so a placed and an unplaced object can be compared with the same
// EXPECT_EQ and no null cell is dereferenced.
CPoint cellOf(const CCellObject& object) {
    return object.getCell() != nullptr ? object.getCell()->getPoint() : kNone;
}

TEST(Placement, ACellTakesOneObjectOfEachKindAndALandformDecidesByItsStayFlags) {
    CFloorKit kit(kOpenFloor);
    CDungeon& dungeon = kit.dungeon();
    auto lying = kit.addFloorItem({2, 2});
    auto dropped = kit.makeItem();
    EXPECT_FALSE(dungeon.putCellObject(dropped.get(), {2, 2}, false)) << "item onto item";
    EXPECT_EQ(dropped->getCell(), nullptr);
    EXPECT_FALSE(dungeon.putCellObject(dropped.get(), {0, 0}, false)) << "an item needs a walkable cell";
    EXPECT_TRUE(dungeon.putCellObject(dropped.get(), {0, 0}, true)) << "unless forced";

    // The first flag lets actors stay, the second items. {4, 4} refuses both kinds, while {5, 4}
    // takes the walker and refuses the item further down.
    auto closed = kit.addLandform({4, 4}, false, false);
    auto open = kit.addLandform({5, 4}, true, false);
    EXPECT_FALSE(dungeon.putCellObject(kit.makeLandform().get(), {5, 4}, true)) << "landform onto landform";
    // Emptied before the two refused moves, so the log can be shown to stay empty after them and
    // to hold exactly one entry after the move that succeeds.
    kit.log().clear();
    auto walker = kit.addActor({3, 4});
    EXPECT_FALSE(dungeon.putCellObject(walker.get(), {4, 4}, false)) << "stay flag clear";
    EXPECT_FALSE(dungeon.putCellObject(walker.get(), {4, 4}, true)) << "force does not lift the stay flag";
    EXPECT_TRUE(kit.log().empty()) << "a refused move is heard by no landform";
    EXPECT_TRUE(dungeon.putCellObject(walker.get(), {5, 4}, false));
    EXPECT_EQ(kit.log(), FloorLog{"onActorIn L" + std::to_string(open->id) + " A" +
                                  std::to_string(walker->uniqueID) + " from 3,4"})
        << "the landform hears the actor before it moves";
    EXPECT_EQ(cellOf(*walker), (CPoint{5, 4}));
    EXPECT_FALSE(dungeon.putCellObject(lying.get(), {5, 4}, false)) << "item stay flag clear";
    (void)closed;
}

TEST(Placement, MovingBetweenLandformCellsFiresOutThenInBeforeTheMoveAndNothingInPlace) {
    CFloorKit kit(kOpenFloor);
    auto from = kit.addLandform({2, 2}, true, true);
    auto to = kit.addLandform({3, 2}, true, true);
    auto walker = kit.addActor({2, 2});
    auto item = kit.addFloorItem({2, 2});
    kit.log().clear();
    // Both landforms have both stay flags set, so neither move can be refused and the log shows
    // the order of the calls alone.
    ASSERT_TRUE(kit.dungeon().putCellObject(walker.get(), {3, 2}, false));
    ASSERT_TRUE(kit.dungeon().putCellObject(item.get(), {3, 2}, false));
    const std::string a = "A" + std::to_string(walker->uniqueID);
    const std::string i = "I" + std::to_string(item->getUniqueID());
    const std::string l1 = "L" + std::to_string(from->id);
    const std::string l2 = "L" + std::to_string(to->id);
    // Both entries of one move report 2,2, the cell the object is leaving. A landform told of an
    // arrival therefore still finds the object at its old place, and code run from these calls
    // must not expect it at 3,2 yet.
    EXPECT_EQ(
        kit.log(),
        (FloorLog{"onActorOut " + l1 + " " + a + " from 2,2", "onActorIn " + l2 + " " + a + " from 2,2",
                  "onItemOut " + l1 + " " + i + " from 2,2", "onItemIn " + l2 + " " + i + " from 2,2"}));
    kit.log().clear();
    ASSERT_TRUE(kit.dungeon().putCellObject(walker.get(), {3, 2}, false));
    EXPECT_TRUE(kit.log().empty()) << "placing an object where it stands fires nothing";
    // The cell holds the landform, the item and the walker. The walker came before the item and
    // would sit at index 1 had it been left alone; index 2 shows that it was taken out and added
    // at the end, although no landform was told.
    EXPECT_EQ(kit.map().getCell({3, 2})->getObject(2), walker.get()) << "it is re-added behind the others";
}

// Each occupied point gets a floor item before the search. A cell refuses a second object of the
// same kind, so these points are closed to the item being placed.
struct AroundCase {
    const char* name;
    std::vector<CPoint> occupied;
    int32_t range;
    CPoint expected;
};

// Holds no state; it ties the case type to TEST_P, and the body builds a new kit for each case.
class PlacementAround : public ::testing::TestWithParam<AroundCase> {};

TEST_P(PlacementAround, SearchesThePointThenEastSouthWestNorthThenDepthFirstEastFirst) {
    CFloorKit kit(kOpenFloor);
    for (const CPoint point : GetParam().occupied) {
        kit.addFloorItem(point);
    }
    // The item starts on no cell, so a failed search has to leave it there. That is why one
    // expected value serves for the returned point and for the item's cell.
    auto item = kit.makeItem();
    EXPECT_EQ(kit.dungeon().putCellObjectAround(item.get(), {4, 4}, false, GetParam().range),
              GetParam().expected);
    EXPECT_EQ(cellOf(*item), GetParam().expected);
}

// The centre and its four neighbours in the order the search tries them. With all five taken,
// range 1 has nothing left.
const std::vector<CPoint> kCross = {{4, 4}, {5, 4}, {4, 5}, {3, 4}, {4, 3}};

// The range counts steps along rows and columns, so {5, 5} is two steps from {4, 4}. In the last
// case the search goes from {5, 4} east to {6, 4}, finds it taken and turns south to {5, 5},
// before it looks at the branches behind {4, 5}. The names become part of the test names, so they
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, PlacementAround,
                         ::testing::Values(AroundCase{"point_free", {}, 1, {4, 4}},
                                           AroundCase{"east_first", {{4, 4}}, 1, {5, 4}},
                                           AroundCase{"then_south", {{4, 4}, {5, 4}}, 1, {4, 5}},
                                           AroundCase{"range_0_places_nothing", {}, 0, kNone},
                                           AroundCase{"range_1_stops_at_the_cross", kCross, 1, kNone},
                                           AroundCase{"range_2_two_steps_east", kCross, 2, {6, 4}},
                                           AroundCase{"range_2_east_branch_south_is_the_diagonal",
                                                      {{4, 4}, {5, 4}, {4, 5}, {3, 4}, {4, 3}, {6, 4}},
                                                      2,
                                                      {5, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, AroundWallsAnItemSearchesOnlyThroughWalkableCells) {
    CFloorKit kit({
        "#####",
        "#.#.#",
        "#####",
    });
    // Range 3 would cover the two steps from {1, 1} to {3, 1}, but the first of them is the wall
    // at {2, 1}, and an item's search does not go on from a cell it may not lie on.
    kit.addFloorItem({1, 1});
    auto item = kit.makeItem();
    EXPECT_EQ(kit.dungeon().putCellObjectAround(item.get(), {1, 1}, false, 3), kNone)
        << "(3, 1) lies behind a wall";
}

// The target comes before the origin, in the order checkMove takes them. Both are CPoint, so the
// compiler does not notice if they are swapped.
struct MoveCase {
    const char* name;
    std::vector<CPoint> walls;
    CPoint to;
    CPoint from;
    bool expected;
};

class PlacementCheckMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PlacementCheckMove, StepTest) {
    CFloorKit kit(kOpenFloor);
    for (const CPoint wall : GetParam().walls) {
        // The walls go in after the kit is built, so the answer depends on checkMove reading the
        // cell types as they are at the time of the call.
        kit.map().getCell(wall)->setCellType(Dungeon::CellType_Wall);
    }
    const uint8_t* table = CFakeActor::kWalker.data();
    EXPECT_EQ(kit.dungeon().checkMove(table, GetParam().to, GetParam().from), GetParam().expected);
}

// The diagonal from {5, 5} to {6, 4} passes between {6, 5} and {5, 4}, and a wall on either one
// refuses it. With kNone as origin there is no direction, so the same two walls do not matter. {7,
// 3} lies two diagonal steps away and is tested as the step towards {6, 4}, which fails on the
// wall at {6, 5}. An origin off the map other than kNone is refused even when the target is floor.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementCheckMove,
    ::testing::Values(MoveCase{"diagonal_open", {}, {6, 4}, {5, 5}, true},
                      MoveCase{"diagonal_wall_east_side", {{6, 5}}, {6, 4}, {5, 5}, false},
                      MoveCase{"diagonal_wall_north_side", {{5, 4}}, {6, 4}, {5, 5}, false},
                      MoveCase{"straight_past_a_side_wall", {{6, 5}}, {5, 4}, {5, 5}, true},
                      MoveCase{"target_wall", {{6, 4}}, {6, 4}, {5, 5}, false},
                      MoveCase{"none_origin_tests_only_the_target", {{6, 5}, {5, 4}}, {6, 4}, kNone, true},
                      MoveCase{"none_origin_onto_a_wall", {}, {0, 0}, kNone, false},
                      MoveCase{"other_origin_outside_the_map", {}, {1, 1}, {-1, 1}, false},
                      MoveCase{"target_outside_the_map", {}, {9, 4}, {8, 4}, false},
                      MoveCase{"long_step_tested_as_one_step", {{6, 5}}, {7, 3}, {5, 5}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, CheckMoveRefusesALandformWithoutTheActorStayFlagAndNeedsATable) {
    CFloorKit kit(kOpenFloor);
    // The flags are crossed on purpose of the test: each landform has one set, so a step test that
    // read the item's flag would get both answers the wrong way round.
    kit.addLandform({3, 3}, false, true);
    kit.addLandform({4, 3}, true, false);
    const uint8_t* table = CFakeActor::kWalker.data();
    EXPECT_FALSE(kit.dungeon().checkMove(table, {3, 3}, {3, 4}));
    EXPECT_TRUE(kit.dungeon().checkMove(table, {4, 3}, {4, 4}));
    // Both points are open floor without a landform, so the null table alone causes the refusal.
    EXPECT_FALSE(kit.dungeon().checkMove(nullptr, {4, 4}, {4, 5}));
}

TEST(Placement, AStepOntoAnActorPassesCheckMoveButNotIsMovable) {
    CFloorKit kit(kOpenFloor);
    auto mover = kit.addActor({2, 2});
    kit.addActor({3, 2});
    CDungeon& dungeon = kit.dungeon();
    // checkMove gets a cost table and two points and lets this step through although an actor
    // stands on the target. Code that needs a free cell has to ask isMovable, which knows the
    // mover and can leave it out of account on its own cell.
    EXPECT_TRUE(dungeon.checkMove(mover->getMovableCellTable(), {3, 2}, {2, 2}));
    // An occupied target is refused with the step test, asked for by true as the last argument,
    // and without it.
    EXPECT_FALSE(dungeon.isMovable(mover.get(), {3, 2}, true));
    EXPECT_FALSE(dungeon.isMovable(mover.get(), {3, 2}, false));
    EXPECT_TRUE(dungeon.isMovable(mover.get(), {2, 2}, false)) << "its own cell is free to it";
    EXPECT_TRUE(dungeon.isMovable(mover.get(), {2, 3}, true));
    EXPECT_FALSE(dungeon.isMovable(mover.get(), {2, 0}, false)) << "a wall has no cost";
    EXPECT_FALSE(dungeon.isMovable(mover.get(), {-1, 2}, false));

    auto newcomer = kit.makeActor();
    EXPECT_TRUE(dungeon.isMovable(newcomer.get(), {5, 5}, true))
        << "standing nowhere: only the target counts";
}

// The step test handed a target beyond the neighbouring cells to checkMove, which tests the
// neighbour in that direction: a move two cells away was allowed onto a wall.
TEST(Placement, AStepTestNoLongerAcceptsATargetTwoCellsAway) {
    CFloorKit kit({
        "#######",
        "#...#.#",
        "#######",
    });
    auto mover = kit.addActor({2, 1});
    CDungeon& dungeon = kit.dungeon();
    EXPECT_TRUE(dungeon.isMovable(mover.get(), {3, 1}, true));
    // The neighbour towards {4, 1} is {3, 1}, which is floor, so the direction alone gives no
    // reason to refuse. isMovable has to look at the distance as well: from x 2 to x 4 is more
    // than one step.
    EXPECT_FALSE(dungeon.isMovable(mover.get(), {4, 1}, true)) << "a wall two cells away";
    EXPECT_FALSE(dungeon.isMovable(mover.get(), {5, 1}, true)) << "a floor cell beyond the wall";
}

TEST(Placement, TheDungeonIsThePathRulesOfItsMap) {
    CFloorKit kit({
        "#####",
        "#...#",
        "#####",
    });
    // Comparing addresses shows that the grid refers to the dungeon itself and not to a copy of
    // its rules. A landform added afterwards therefore counts in the next path search.
    EXPECT_EQ(&kit.map().getPathGrid().getRules(), &kit.dungeon());
    kit.addLandform({2, 1}, false, false);
    Dungeon::CPathFinder finder;
    finder.attach(CFakeActor::kWalker.data(), &kit.map().getPathGrid());
    // The corridor is one cell wide, so any path from {1, 1} to {3, 1} needs {2, 1}, and a single
    // refused cell is enough to leave none.
    EXPECT_FALSE(finder.findPath(1, 1, 3, 1, -1, -1)) << "the landform closes the corridor";
}

TEST(Placement, ACornerWallStopsADiagonalAttackOnlyInCornerMode) {
    CFloorKit kit(kOpenFloor);
    kit.addActor({3, 3});
    // {4, 3} lies beside the first diagonal step from {3, 3} to {4, 4}, so it is the corner that
    // an attack on {5, 5} cuts. The way to {2, 4} passes {2, 3} and {3, 4}, which stay open.
    kit.map().getCell({4, 3})->setCellType(Dungeon::CellType_Wall);
    CDungeon& dungeon = kit.dungeon();
    EXPECT_FALSE(dungeon.checkAttackPossible({3, 3}, {5, 5}, 1));
    EXPECT_TRUE(dungeon.checkAttackPossible({3, 3}, {5, 5}, 0));
    EXPECT_TRUE(dungeon.checkAttackPossible({3, 3}, {2, 4}, 1));
    // Two cells across and one down is no exact diagonal, so corner mode does not apply even
    // though the wall at {4, 3} touches the attacker's cell.
    EXPECT_TRUE(dungeon.checkAttackPossible({3, 3}, {5, 4}, 1)) << "not an exact diagonal";
    EXPECT_FALSE(dungeon.checkAttackPossible({2, 2}, {3, 3}, 0)) << "no actor on the origin";
}

TEST(Placement, CellObjectKindNamesGoBothWays) {
    EXPECT_EQ(std::u16string(Dungeon::getCellObjectTypeName(3)), u"Landform");
    // The two directions report an unknown value differently: the number 4 gives null, which must
    // be checked before a string is made from it, and an unknown name gives 0. Names are compared
    // exactly, so a lower-case first letter is already unknown.
    EXPECT_EQ(Dungeon::getCellObjectTypeName(4), nullptr);
    EXPECT_EQ(Dungeon::getCellObjectTypeFromName(u"Item"), 2u);
    EXPECT_EQ(Dungeon::getCellObjectTypeFromName(u"item"), 0u);
    EXPECT_EQ(Dungeon::getCellObjectTypeFromName(u""), 0u);
}

TEST(Placement, GetDirectionGivesTheSectorOfTheVector) {
    struct Case {
        CPoint to;
        int32_t direction;
    };
    // Directions count clockwise from 0 for straight up, and up is negative y. {2, -5} leans 21.8
    // degrees to the right and still counts as up; {3, -5} leans 31.0 degrees and counts as the
    // diagonal 1. The zero vector gives 2, the same as right, so a caller that has to tell the two
    // apart must compare the points itself.
    const Case cases[] = {{{0, -1}, 0}, {{1, -1}, 1}, {{1, 0}, 2},   {{1, 1}, 3},
                          {{0, 1}, 4},  {{-1, 1}, 5}, {{-1, 0}, 6},  {{-1, -1}, 7},
                          {{2, -5}, 0}, {{3, -5}, 1}, {{-5, -1}, 6}, {{0, 0}, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(CDungeon::getDirection({0, 0}, c.to), c.direction) << c.to.x << "," << c.to.y;
    }
}

TEST(Placement, RemovingAnActorParksItUntilTheNextUpdate) {
    CFloorKit kit(kOpenFloor);
    auto enemy = kit.addActor({2, 2});
    // Any offset other than zero will do: it makes the reset during removal visible.
    enemy->setDrawOffset({3.0f, 4.0f});
    kit.log().clear();
    // The cell, the draw offset and the place in the turn order are given up at once, while the
    // actor itself stays in the removed list until releaseRemoved empties it.
    kit.dungeon().removeActor(enemy.get());
    EXPECT_EQ(kit.log(), FloorLog{"event A" + std::to_string(enemy->uniqueID) + " onRemove"});
    EXPECT_EQ(enemy->getCell(), nullptr);
    EXPECT_EQ(enemy->getDrawOffset().x, 0.0f);
    EXPECT_TRUE(enemy->isRemoved());
    EXPECT_EQ(kit.dungeon().getTurnController()->getActorCount(), 0);
    ASSERT_EQ(kit.dungeon().getRemovedActors().size(), 1u);
    kit.dungeon().releaseRemoved();
    EXPECT_TRUE(kit.dungeon().getRemovedActors().empty());

    auto stranger = kit.makeActor();
    kit.dungeon().removeActor(stranger.get());
    EXPECT_FALSE(stranger->isRemoved()) << "not in the turn order: not parked";
    EXPECT_TRUE(kit.dungeon().getRemovedActors().empty());
}

// A dropped item ends on the floor list alone: no save may meet it twice.
TEST(Placement, PutItemLeavesTheDroppedItemWithOneOwner) {
    CFloorKit kit(kOpenFloor);
    CDungeon& dungeon = kit.dungeon();
    CFakeActor& player = kit.placePlayer({1, 1});
    auto enemy = kit.addActor({6, 6});

    // From another actor's inventory, its equipped weapon behind the dropped item.
    auto loot = kit.makeItem();
    auto weapon = kit.makeItem();
    weapon->setItemType(2);
    enemy->addItem(loot);
    enemy->addItem(weapon);
    // The loot is at index 0 and the weapon at index 1. Taking the loot out moves the weapon to 0,
    // so the equipped index has to drop with it; left at 1 it would point past the end of a list
    // of one.
    enemy->setEquippedIndices(1, -1, -1);
    EXPECT_EQ(dungeon.putItem(loot.get(), {6, 6}, true, 3), (CPoint{6, 6}));
    EXPECT_EQ(enemy->findItem(loot.get()), nullptr);
    EXPECT_EQ(enemy->getEquippedWeaponIndex(), 0) << "the equipped index follows the item it named";
    // Counting the entries, where a search would stop at the first, also catches an item that was
    // listed twice.
    EXPECT_EQ(std::count(dungeon.getFloorItems().begin(), dungeon.getFloorItems().end(), loot), 1);

    // From a pot in the player's inventory: out of the pot, not into the inventory.
    auto pot = kit.makeItem(50);
    auto herb = kit.makeItem(7);
    pot->pushItemIntoItemList(herb);
    player.addItem(pot);
    EXPECT_EQ(dungeon.putItem(herb.get(), {1, 1}, false, 3), (CPoint{1, 1}));
    EXPECT_TRUE(pot->getItemList().empty());
    EXPECT_EQ(herb->getParentItem(), nullptr);
    EXPECT_EQ(player.getItemList().size(), 1u) << "only the pot";
    EXPECT_EQ(std::count(dungeon.getFloorItems().begin(), dungeon.getFloorItems().end(), herb), 1);
    EXPECT_FALSE(herb->isVisible());

    // From the player's own inventory.
    EXPECT_EQ(dungeon.putItem(pot.get(), {1, 1}, true, 3), (CPoint{2, 1}));
    // The herb already lies on {1, 1}, so the pot went to {2, 1}, the east neighbour that the
    // search tries first. The floor list now holds the loot, the herb and the pot.
    EXPECT_TRUE(player.getItemList().empty());
    EXPECT_EQ(dungeon.getFloorItems().size(), 3u);

    // A floor item thrown again stays listed once.
    EXPECT_EQ(dungeon.putItem(pot.get(), {4, 4}, true, 3), (CPoint{4, 4}));
    EXPECT_EQ(dungeon.getFloorItems().size(), 3u);
}

TEST(Placement, PutItemWithNoCellInRangeTakesTheItemOffTheFloor) {
    CFloorKit kit({
        "###",
        "#.#",
        "###",
    });
    auto lying = kit.addFloorItem({1, 1});
    // In the floor list but on no cell. The only floor cell is taken by the other item, so the
    // search fails and the list goes from two entries to one.
    auto thrown = kit.addFloorItem(kNone);
    EXPECT_EQ(kit.dungeon().putItem(thrown.get(), {1, 1}, true, 3), kNone);
    EXPECT_EQ(kit.dungeon().getFloorItems().size(), 1u);
    // The same answer as above with a different outcome: after a failed search the item is gone
    // from the floor list, while range 0 leaves both its cell and its entry alone. The returned
    // point does not tell the two apart.
    EXPECT_EQ(kit.dungeon().putItem(lying.get(), {1, 1}, true, 0), kNone) << "range 0 does nothing";
    EXPECT_EQ(cellOf(*lying), (CPoint{1, 1}));
}

TEST(Placement, PickingUpInsideTheShopKeepsThePriceTagAndElsewhereDropsIt) {
    // Rooms are given by their first and last cells, both included. The shop covers x 1 to 3 and y
    // 1 to 2, the other room is the column x 5, and {4, 2} joins them.
    CFloorKit kit(
        {
            "#######",
            "#...#.#",
            "#.....#",
            "#######",
        },
        {{1, 1, 3, 2, Dungeon::RoomType_Shop}, {5, 1, 5, 2}});
    CFakeActor& player = kit.placePlayer({2, 1});
    auto goods = kit.addFloorItem({3, 1});
    goods->getItemStatus().setShopItemID(4);
    goods->setName(u"薬草");
    ASSERT_TRUE(kit.dungeon().toPlayerItem(goods.get()));
    EXPECT_EQ(goods->getItemStatus().getShopItemID(), 4);
    EXPECT_EQ(goods->getCell(), nullptr);
    EXPECT_EQ(player.findItem(goods.get()), goods);
    EXPECT_TRUE(kit.dungeon().getFloorItems().empty());
    ASSERT_EQ(kit.messages().messages.size(), 1u);
    EXPECT_EQ(kit.messages().messages[0],
              (CRecordingMessageManager::Message{1, u"<#Unknown:ICON>薬草を拾った。"}));

    // Now the player and the next item are both in the second room, so the id 5 is taken off on
    // pickup, where the 4 was kept inside the shop.
    kit.dungeon().forcePutCellObject(&player, {5, 2});
    auto more = kit.addFloorItem({5, 1});
    more->getItemStatus().setShopItemID(5);
    ASSERT_TRUE(kit.dungeon().toPlayerItem(more.get()));
    EXPECT_EQ(more->getItemStatus().getShopItemID(), -1);

    EXPECT_FALSE(kit.dungeon().toPlayerItem(more.get())) << "no longer a floor item";
    EXPECT_EQ(kit.messages().messages.size(), 2u) << "nothing picked up, nothing said";
}

} // namespace
} // namespace Fenmoor::Test
