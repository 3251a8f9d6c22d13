/*
 * Checks the path search, the straight-line test and the open list that work on a map's path grid.
 * A test builds a floor from a text plan, attaches a finder to a movability table and to the grid,
 * searches, and reads the path, which runs from the goal back to the first step and leaves out the
 * start. A search that fails leaves the previous path in place, and so does the straight-line test
 * whatever its result. Path searches, markers and the pond search share the one grid, so several
 * tests run searches one after another to show that nothing carries over. Step and view rules can
 * be swapped on the grid with setRules, which takes a plain pointer, so the tests take their rules
 * off again before those go out of scope.
 */
#include "tests/game/dungeon/FloorPlan.h"
#include "tests/support/CaseName.h"

#include "game/dungeon/Map.h"
#include "game/dungeon/PathFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Dungeon {
namespace {

using Test::buildFloor;
using Test::CTestObject;

// Floor and Brink cost 1 with the through bit; everything else is closed.
std::array<uint8_t, kMovableTableSize> walkerTable() {
    // Starts with all entries zero, which means closed, so a cell type not named below, such as
    // water or wall, cannot be entered.
    std::array<uint8_t, kMovableTableSize> table = {};
    table[CellType_Floor] = 0x81;
    // Brink has to be open too, because buildFloor turns the floor around water into brink.
    // Without this entry a pond would wall off all the cells around it.
    table[CellType_Brink] = 0x81;
    return table;
}

// A plan with 'S' start, 'G' goal, 'A' an actor, 'M' a marker (all on Floor).
struct PathCase {
    const char* name;
    std::vector<std::string> plan;
    bool found;
    std::vector<CPoint> path; // goal first; empty to check only what `check` says
    std::vector<CPoint> avoidedCells = {};
    // Puts an actor on the goal cell, which the plan cannot say itself since a cell holds one
    // letter.
    bool actorOnGoal = false;
};

class PathFinderTable : public ::testing::TestWithParam<PathCase> {};

// Reads the letters out of the plan, builds the floor, places actors and markers, then runs one
// search. The expected result covers the path and also what the search must leave alone: the old
// path on failure, and the markers in any case.
TEST_P(PathFinderTable, FindsTheExpectedPath) {
    const PathCase& c = GetParam();
    std::vector<std::string> rows = c.plan;
    CPoint start{-1, -1};
    CPoint goal{-1, -1};
    std::vector<CPoint> actors;
    std::vector<CPoint> markers;
    for (int32_t y = 0; y < static_cast<int32_t>(rows.size()); ++y) {
        for (int32_t x = 0; x < static_cast<int32_t>(rows[static_cast<size_t>(y)].size()); ++x) {
            char& ch = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            switch (ch) {
            case 'S':
                start = {x, y};
                break;
            case 'G':
                goal = {x, y};
                break;
            case 'A':
                actors.push_back({x, y});
                break;
            case 'M':
                markers.push_back({x, y});
                break;
            default:
                // Leaves the switch and goes on to the next column, so walls and plain floor keep
                // their character. The lettered cells fall through to the line below and become
                // floor, because buildFloor should see only terrain.
                continue;
            }
            ch = '.';
        }
    }
    CMap map;
    ASSERT_TRUE(buildFloor(map, rows));
    // The cells are given plain pointers to these objects, so each has its own allocation and its
    // address holds while the vector grows.
    std::vector<std::unique_ptr<CTestObject>> standing;
    for (const CPoint p : actors) {
        standing.push_back(std::make_unique<CTestObject>(CellObjectType_Actor));
        map.getCell(p)->addCellObject(standing.back().get());
    }
    if (c.actorOnGoal) {
        standing.push_back(std::make_unique<CTestObject>(CellObjectType_Actor));
        map.getCell(goal)->addCellObject(standing.back().get());
    }
    for (const CPoint p : markers) {
        ASSERT_NE(map.getPathGrid().setMarker(p.x, p.y), nullptr);
    }
    const auto table = walkerTable();
    CPathFinder finder;
    finder.attach(table.data(), &map.getPathGrid());
    // A point that lies in none of the plans: after a failure it must still be there, and after a
    // success it must be gone.
    finder.getPath() = {{99, 99}};
    ASSERT_EQ(finder.findPath(start.x, start.y, goal.x, goal.y, -1, -1), c.found);
    const std::vector<CPoint> path(finder.getPath().begin(), finder.getPath().end());
    if (!c.found) {
        EXPECT_EQ(path, (std::vector<CPoint>{{99, 99}})) << "a failed search changed the path";
    } else if (!c.path.empty()) {
        EXPECT_EQ(path, c.path);
    }
    // Used where several paths are equally good, so that a case can demand that a cell is missed
    // without fixing the exact way round.
    for (const CPoint p : c.avoidedCells) {
        EXPECT_EQ(std::find(path.begin(), path.end(), p), path.end()) << p.x << "," << p.y;
    }
    for (const CPoint p : markers) {
        EXPECT_TRUE(map.getPathGrid().isMarker(p.x, p.y)) << "a search cleared a marker";
    }
}

// Markers close a cell, while actors only make it dear: the open plan goes around the actor, but
// the corridor, which has no other way, goes through it. In "no corner cut" the wall at (1, 0)
// forbids the diagonal from (0, 0) to (1, 1), so the path needs two steps through (0, 1). A start
// that is also the goal counts as not found.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathFinderTable,
    ::testing::Values(
        PathCase{"neighbour goal", {"....", ".SG.", "...."}, true, {{2, 1}}},
        PathCase{
            "corridor goal first", {"#######", "#S...G#", "#######"}, true, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
        PathCase{"no corner cut", {"S#", ".G"}, true, {{1, 1}, {0, 1}}},
        PathCase{"marker detour",
                 {"S.M.G", ".###.", "....."},
                 true,
                 {{4, 0}, {4, 1}, {4, 2}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}},
        PathCase{"actor stepped around", {".....", "S.A.G", "....."}, true, {}, {{2, 1}}},
        PathCase{"actor in a one way corridor passed", {"#####", "#SAG#", "#####"}, true, {{3, 1}, {2, 1}}},
        PathCase{"occupied goal", {"#####", "#S.G#", "#####"}, true, {{3, 1}, {2, 1}}, {}, true},
        PathCase{"unreachable goal", {"S.#..", "..#.G", "..#.."}, false, {}},
        PathCase{"start is the goal", {"...", ".S.", "..."}, false, {}}),
    [](const auto& info) { return Tavrin::Test::caseName(info.param.name); });

// The map's step test with a view that hides one cell from the mover.
class CHiddenCellRules : public IPathRules {
public:
    CHiddenCellRules(const CMap& map, CPoint hidden) : m_map(map), m_hidden(hidden) {}
    bool checkMove(const uint8_t* table, CPoint to, CPoint from) const override {
        return m_map.checkMove(table, to, from);
    }
    // The answer depends on the point alone. The mover and range are only recorded, in mutable
    // fields because the method is const, so that a test can see what the search passed in.
    bool checkPointInView(const CCellObject* mover, CPoint point, int32_t range) const override {
        m_lastMover = mover;
        m_lastRange = range;
        return !(point == m_hidden);
    }
    CMapPathRules m_map;
    CPoint m_hidden;
    mutable const CCellObject* m_lastMover = nullptr;
    mutable int32_t m_lastRange = 0;
};

TEST(PathFinder, AMoverOnlyEntersCellsInItsView) {
    CMap map;
    ASSERT_TRUE(buildFloor(map, {"#####", "#...#", "#.#.#", "#...#", "#####"}));
    CHiddenCellRules rules(map, {2, 1});
    map.getPathGrid().setRules(&rules);
    const auto table = walkerTable();
    CTestObject mover(CellObjectType_Actor);
    CPathFinder finder;
    finder.attach(table.data(), &map.getPathGrid());
    ASSERT_TRUE(finder.findPath(1, 1, 3, 1, -1, -1)) << "without a mover the view is not asked";
    EXPECT_EQ(finder.getPath().size(), 2u);
    finder.setMover(&mover);
    ASSERT_TRUE(finder.findPath(1, 1, 3, 1, -1, -1));
    // With (2, 1) hidden, the two-step way along the top is closed, and the search goes round the
    // pillar in six steps.
    EXPECT_EQ(std::vector<CPoint>(finder.getPath().begin(), finder.getPath().end()),
              (std::vector<CPoint>{{3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}}));
    EXPECT_EQ(rules.m_lastMover, &mover);
    EXPECT_EQ(rules.m_lastRange, 5);
    EXPECT_FALSE(finder.findStraightPath(1, 1, 3, 1)) << "the straight line crosses the hidden cell";
    // The mover stays set, so the rules are the one thing that changes before the next check. Null
    // puts the grid back on its own rules and also drops the pointer to the local object.
    map.getPathGrid().setRules(nullptr);
    EXPECT_TRUE(finder.findStraightPath(1, 1, 3, 1));
}

TEST(PathFinder, StartOrGoalOutsideTheMapIsRefused) {
    CMap map;
    ASSERT_TRUE(buildFloor(map, {"...", "...", "..."}));
    const auto table = walkerTable();
    CPathFinder finder;
    finder.attach(table.data(), &map.getPathGrid());
    EXPECT_FALSE(finder.findPath(-1, 0, 2, 2, -1, -1));
    // On a map three cells wide x = 3 is the first column outside, and it must be refused instead
    // of being read as a cell of the next row.
    EXPECT_FALSE(finder.findPath(0, 0, 3, 0, -1, -1));
    EXPECT_TRUE(finder.findPath(0, 0, 2, 2, 9, 9))
        << "an avoid point outside the map is simply no avoid node";
}

TEST(PathFinder, EveryCellOfTheLargestMapCanBeSearchedAndMarked) {
    CMap map;
    // 64 x 64 is 4096 cells, the most a map accepts, so the corner (63, 63) uses the grid's last
    // node.
    ASSERT_TRUE(buildFloor(map, std::vector<std::string>(64, std::string(64, '.'))));
    CPathGrid& grid = map.getPathGrid();
    EXPECT_NE(grid.setMarker(63, 63), nullptr);
    EXPECT_TRUE(grid.isMarker(63, 63));
    // A column past the edge must not wrap: 64 on row 0 would be the index of (0, 1).
    EXPECT_EQ(grid.setMarker(64, 0), nullptr);
    EXPECT_FALSE(grid.isMarker(-1, 0));
    grid.clearMarkers();
    EXPECT_FALSE(grid.isMarker(63, 63));
    const auto table = walkerTable();
    CPathFinder finder;
    finder.attach(table.data(), &grid);
    ASSERT_TRUE(finder.findPath(0, 0, 63, 63, -1, -1));
    // The way is a pure diagonal, and with the start left out that gives 63 points and not 64.
    EXPECT_EQ(finder.getPath().size(), 63u);
    EXPECT_EQ(finder.getPath().front(), (CPoint{63, 63}));
    ASSERT_TRUE(finder.findPath(63, 63, 0, 40, -1, -1));
    EXPECT_EQ(finder.getPath().front(), (CPoint{0, 40}));
}

// Which of several equally cheap nodes comes out first decides which of several equally short
// paths a search returns, so the order of ties is fixed here as well as the order of costs.
TEST(PathGrid, HeapTiesFollowThePushAndPopRules) {
    CMap map;
    ASSERT_TRUE(buildFloor(map, {"....."}));
    CPathGrid& grid = map.getPathGrid();
    struct Case {
        std::vector<float> costs; // per node, pushed in node order
        std::vector<int32_t> popOrder;
    };
    // In the third case node 2 rises on its push and the heap is 2, 1, 0, 3. Popping 2 brings the
    // last entry, 3, to the front, where it stays because its children are equal and not cheaper.
    // Popping 3 then brings up 0 in the same way, and 1 comes last.
    const Case cases[] = {
        {{1, 1, 1}, {0, 2, 1}},       // equal costs: a pop moves the last entry up front and keeps it
        {{3, 1, 2}, {1, 2, 0}},       // plain ordering
        {{2, 2, 1, 2}, {2, 3, 0, 1}}, // the entry moved up front stays ahead of its equals
        {{0, 1, 1, 5}, {0, 1, 2, 3}}, // on equal children the left one moves up
    };
    for (const Case& c : cases) {
        grid.resetSearch();
        for (int32_t i = 0; i < static_cast<int32_t>(c.costs.size()); ++i) {
            // The cost has to be set before the push, since the push places the node by it.
            grid.node(i).g = c.costs[static_cast<size_t>(i)];
            grid.pushOpen(i);
        }
        std::vector<int32_t> order;
        while (!grid.isOpenListEmpty()) {
            order.push_back(grid.popOpen());
        }
        EXPECT_EQ(order, c.popOrder);
    }
}

TEST(PathFinder, StraightPathTestsEachStepOfTheLineAndLeavesThePath) {
    struct Case {
        const char* name;
        std::vector<std::string> plan;
        CPoint from;
        CPoint to;
        bool usable;
    };
    // Steps are judged as in a search, so the wall at (1, 0) spoils the diagonal from (0, 0) to
    // (1, 1) although the line never enters it. The steep line moves four rows and one column, and
    // the backwards ones have both coordinates falling, so each direction and either longer axis
    // is covered.
    const Case cases[] = {
        {"open row", {"......"}, {0, 0}, {5, 0}, true},
        {"wall on the row", {"...#.."}, {0, 0}, {5, 0}, false},
        {"backwards line", {"......", "......", "......"}, {5, 2}, {0, 0}, true},
        {"steep line", {"..", "..", "..", "..", ".."}, {0, 0}, {1, 4}, true},
        {"diagonal past a wall corner", {".#", ".."}, {0, 0}, {1, 1}, false},
        {"wall on the line in the other direction", {"...", ".#.", "..."}, {2, 2}, {0, 0}, false},
        {"goal outside", {"..."}, {0, 0}, {3, 0}, false},
    };
    const auto table = walkerTable();
    for (const Case& c : cases) {
        CMap map;
        ASSERT_TRUE(buildFloor(map, c.plan));
        CPathFinder finder;
        finder.attach(table.data(), &map.getPathGrid());
        finder.getPath() = {{7, 7}};
        EXPECT_EQ(finder.findStraightPath(c.from.x, c.from.y, c.to.x, c.to.y), c.usable) << c.name;
        // The test only answers yes or no: the path holds its one earlier point even when the line
        // is usable.
        EXPECT_EQ(finder.getPath().size(), 1u) << c.name;
    }
}

// Each search clears only what the search before it touched; nothing of an earlier path search
// may leak into a pond or a later path, and nothing of a pond search into a path.
TEST(PathFinder, ASearchStartsCleanWhateverSearchedBefore) {
    const std::vector<std::string> plan = {
        "........",
        ".~~..~..",
        "........",
    };
    const auto table = walkerTable();
    // The reference: a single search on a grid that no other search has used.
    CMap fresh;
    ASSERT_TRUE(buildFloor(fresh, plan));
    CPathFinder freshFinder;
    freshFinder.attach(table.data(), &fresh.getPathGrid());
    ASSERT_TRUE(freshFinder.findPath(0, 0, 7, 2, -1, -1));

    CMap map;
    ASSERT_TRUE(buildFloor(map, plan));
    CPathFinder finder;
    finder.attach(table.data(), &map.getPathGrid());
    // A search that closes every reachable cell, then the pond search over the same grid.
    EXPECT_FALSE(finder.findPath(7, 0, 1, 1, -1, -1));
    map.rebuildPonds();
    ASSERT_EQ(map.getPondCount(), 2u);
    EXPECT_EQ(map.getPond(0)->m_points, (std::vector<CPoint>{{1, 1}, {2, 1}}));
    EXPECT_EQ(map.getPond(1)->m_points, (std::vector<CPoint>{{5, 1}}));
    ASSERT_TRUE(finder.findPath(0, 0, 7, 2, -1, -1));
    // Many ways from (0, 0) to (7, 2) are equally short, so equal paths show that the choice among
    // ties was not disturbed either.
    EXPECT_EQ(finder.getPath(), freshFinder.getPath());
    std::vector<CPoint> closed;
    EXPECT_TRUE(finder.collectClosed(closed));
    // The walker cannot enter water, so (1, 1) could appear among the closed cells only as a mark
    // left by the pond search.
    EXPECT_EQ(std::count(closed.begin(), closed.end(), CPoint{1, 1}), 0) << "a pond cell stayed closed";
}

// A search learns each cell's facts once (its step flags, view, cost and whether an actor stands
// there); a cell that changes between two searches must be seen anew by the second.
TEST(PathFinder, WhatOneSearchLearnedOfACellIsNotReusedByTheNext) {
    CMap map;
    ASSERT_TRUE(buildFloor(map, {"#######", "#.....#", "#.###.#", "#.....#", "#######"}));
    const auto table = walkerTable();
    CPathFinder finder;
    finder.attach(table.data(), &map.getPathGrid());
    const auto path = [&] { return std::vector<CPoint>(finder.getPath().begin(), finder.getPath().end()); };
    // The way along the top takes four steps and the one along the bottom eight, because the wall
    // corners allow no diagonal. The search prefers the top unless something on it closes it or
    // makes it dear.
    const std::vector<CPoint> top = {{5, 1}, {4, 1}, {3, 1}, {2, 1}};
    const std::vector<CPoint> bottom = {{5, 1}, {5, 2}, {5, 3}, {4, 3}, {3, 3}, {2, 3}, {1, 3}, {1, 2}};

    ASSERT_TRUE(finder.findPath(1, 1, 5, 1, -1, -1));
    EXPECT_EQ(path(), top);
    CTestObject actor(CellObjectType_Actor);
    ASSERT_TRUE(map.getCell({3, 1})->addCellObject(&actor));
    ASSERT_TRUE(finder.findPath(1, 1, 5, 1, -1, -1));
    EXPECT_EQ(path(), bottom) << "the actor that came was not seen";
    map.getCell({3, 3})->setCellType(CellType_Wall);
    ASSERT_TRUE(finder.findPath(1, 1, 5, 1, -1, -1));
    // The actor still stands at (3, 1), but with the bottom walled off the search accepts the cost
    // and passes through it.
    EXPECT_EQ(path(), top) << "the wall that came was not seen";
    // Now both ways are closed by walls, so the search has to fail.
    map.getCell({3, 1})->setCellType(CellType_Wall);
    EXPECT_FALSE(finder.findPath(1, 1, 5, 1, -1, -1));
    // Only the bottom opens again. The top keeps its wall after the actor has left, so the
    // eight-step path is the only one.
    ASSERT_TRUE(map.getCell({3, 1})->removeCellObject(&actor));
    map.getCell({3, 3})->setCellType(CellType_Floor);
    ASSERT_TRUE(finder.findPath(1, 1, 5, 1, -1, -1));
    EXPECT_EQ(path(), bottom) << "the wall that went was still seen";
}

TEST(PathFinder, AGoalOutOfTheMoversViewIsNotFoundAndLeavesThePath) {
    CMap map;
    ASSERT_TRUE(buildFloor(map, {".....", "....."}));
    CHiddenCellRules rules(map, {4, 0});
    map.getPathGrid().setRules(&rules);
    const auto table = walkerTable();
    CTestObject mover(CellObjectType_Actor);
    CPathFinder finder;
    finder.attach(table.data(), &map.getPathGrid());
    finder.setMover(&mover);
    finder.getPath() = {{7, 7}};
    // The view test holds for the goal as well: the row is open floor, yet the last step into (4,
    // 0) is refused.
    EXPECT_FALSE(finder.findPath(0, 0, 4, 0, -1, -1));
    EXPECT_EQ(finder.getPath(), (std::deque<CPoint>{{7, 7}}));
    EXPECT_TRUE(finder.findPath(0, 0, 4, 1, -1, -1)) << "its neighbour is in view";
    // The rules were declared after the map and are destroyed before it, so the grid must let go
    // of them here.
    map.getPathGrid().setRules(nullptr);
}

} // namespace
} // namespace Fenmoor::Dungeon
