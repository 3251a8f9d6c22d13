/*
 * Finds routes for one mover over a grid of nodes: A* between two cells, a flood from one cell,
 * and a straight line test. findPath and floodFrom both run search, which leaves costs, parents
 * and closed bits in the grid's nodes; findPath then turns the parents into m_path, and
 * collectClosed reads the closed bits. Because that state lives in the grid, it must be read
 * before another search on the same grid resets it. A search caches what it learns of a cell under
 * its fact stamp, while the line test asks the rules directly.
 */
#include "game/dungeon/PathFinder.h"

#include "game/dungeon/CellObject.h"
#include "game/dungeon/CellType.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/PathGrid.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Fenmoor::Dungeon {

namespace {

// A diagonal step counts as 2 here: from (1, 1) to (4, 3) the estimate is 3 + 2 = 5, though three
// steps can cover it. Another formula would change the order in which nodes are popped, and so the
// paths.
float heuristic(CPoint a, CPoint b) {
    return static_cast<float>(std::abs(a.x - b.x) + std::abs(a.y - b.y));
}

} // namespace

// Both pointers are kept, not copied, so the table and the grid must outlive their use here.
void CPathFinder::attach(const uint8_t* movableTable, CPathGrid* grid) {
    m_table = movableTable;
    m_grid = grid;
}

bool CPathFinder::stepAllowed(CPoint to, CPoint from) const {
    const IPathRules& rules = m_grid->getRules();
    if (!rules.checkMove(m_table, to, from)) {
        return false;
    }
    return m_mover == nullptr || rules.checkPointInView(m_mover, to, kViewRange);
}

// The first call for a node under the current stamp fills its facts; later calls return them
// unchanged. search must therefore set m_factStamp and m_stepFlags before the first call. A node
// without a cell keeps zero facts, so it is not in view and no step enters it.
CPathNode& CPathFinder::facts(int32_t index) {
    CPathNode& n = m_grid->node(index);
    if (n.factStamp == m_factStamp) {
        return n;
    }
    n.factStamp = m_factStamp;
    n.facts = 0;
    n.stepCost = 0;
    const CPoint point = m_grid->pointOf(index);
    const CMapCell* cell = m_grid->getMap().getCell(point);
    if (cell == nullptr) {
        return n;
    }
    const IPathRules& rules = m_grid->getRules();
    n.facts |= kOnMap;
    n.stepCost = getMovableEntry(m_table, cell->getCellType()) & kMovableCostMask;
    if (m_stepFlags) {
        const uint8_t step = rules.getStepFlags(m_table, *cell);
        if ((step & IPathRules::kStepEnterable) != 0) {
            n.facts |= kEnterable;
        }
        if ((step & IPathRules::kStepThrough) != 0) {
            n.facts |= kThrough;
        }
    }
    if (m_mover == nullptr || rules.checkPointInView(m_mover, point, kViewRange)) {
        n.facts |= kInView;
    }
    if (cell->findObject(CellObjectType_Actor) != nullptr) {
        n.facts |= kHoldsActor;
    }
    return n;
}

bool CPathFinder::searchStepAllowed(int32_t from, size_t direction, int32_t to) {
    const uint8_t target = facts(to).facts;
    if ((target & kInView) == 0) {
        return false;
    }
    // Without step flags the rules judge the whole step, diagonal corners included, so kEnterable
    // and kThrough are never consulted.
    if (!m_stepFlags) {
        return m_grid->getRules().checkMove(m_table, m_grid->pointOf(to), m_grid->pointOf(from));
    }
    if ((target & kEnterable) == 0 || (facts(from).facts & kOnMap) == 0) {
        return false;
    }
    if (direction % 2 == 0) {
        return true; // north, east, south and west
    }
    // A diagonal passes between the two straight neighbours next to its direction.
    const CPathNode& origin = m_grid->node(from);
    // Adding 7 modulo 8 goes one direction back without an unsigned underflow. For north-east (1)
    // the sides are east (2) and north (0); for north-west (7) they are north (0) and west (6).
    const int16_t side1 = origin.links[(direction + 1) % 8];
    const int16_t side2 = origin.links[(direction + 7) % 8];
    return side1 != CPathNode::kNone && side2 != CPathNode::kNone && (facts(side1).facts & kThrough) != 0 &&
           (facts(side2).facts & kThrough) != 0;
}

// The cost of entering a node; surcharges add up, so a cell of cost 1 that holds an actor and is
// the avoided one costs 1 + 10 + 2 = 13. An actor on the goal adds nothing, so a target's own cell
// is not made dearer.
float CPathFinder::stepCost(int32_t node, int32_t goal, int32_t avoid) {
    const CPathNode& n = facts(node);
    float cost = static_cast<float>(n.stepCost);
    if (node != goal && (n.facts & kHoldsActor) != 0) {
        cost += 10.0f;
    }
    if (node == avoid) {
        cost += 2.0f;
    }
    if ((n.flags & CPathNode::kMarker) != 0) {
        cost += 10.0f;
    }
    return cost;
}

bool CPathFinder::search(int32_t start, int32_t goal, int32_t avoid) {
    CPathGrid& grid = *m_grid;
    // The reset relies on the touched list of the previous search, so it comes before any push.
    // The new stamp makes all older facts stale.
    grid.resetSearch();
    m_factStamp = grid.newFactStamp();
    m_stepFlags = grid.getRules().hasStepFlags();
    // Every node but the start enters the search through a step into it, and no step goes
    // where the mover cannot see: a goal out of its view is never reached.
    if (goal >= 0 && (facts(goal).facts & kInView) == 0) {
        return false;
    }
    const CPoint goalPoint = goal >= 0 ? grid.pointOf(goal) : CPoint{};
    auto estimate = [&](int32_t index) {
        return goal >= 0 ? heuristic(grid.pointOf(index), goalPoint) : 0.0f;
    };

    grid.node(start).h = estimate(start);
    grid.node(start).flags |= CPathNode::kOpen;
    grid.pushOpen(start);
    while (!grid.isOpenListEmpty()) {
        const int32_t current = grid.popOpen();
        CPathNode& c = grid.node(current);
        c.flags = static_cast<uint8_t>((c.flags | CPathNode::kClosed) & ~CPathNode::kOpen);
        // A goal of -1 never matches a popped index, so a flood runs until the open list is empty
        // and then returns false.
        if (current == goal) {
            return true;
        }
        for (size_t direction = 0; direction < c.links.size(); ++direction) {
            const int16_t link = c.links[direction];
            if (link == CPathNode::kNone || !searchStepAllowed(current, direction, link)) {
                continue;
            }
            CPathNode& n = grid.node(link);
            const float t = stepCost(link, goal, avoid) + c.g;
            // A known node is taken up again only for a strictly lower cost. The start has g 0 and
            // step costs are not negative, so it never gets a parent.
            if ((n.flags & (CPathNode::kOpen | CPathNode::kClosed)) != 0 && n.g <= t) {
                continue;
            }
            // A closed node reached more cheaply is opened again. One that is still open is not
            // pushed twice, which keeps each node in the heap at most once.
            n.flags &= static_cast<uint8_t>(~CPathNode::kClosed);
            n.g = t;
            n.parent = static_cast<int16_t>(current);
            if ((n.flags & CPathNode::kOpen) == 0) {
                n.h = estimate(link);
                n.flags |= CPathNode::kOpen;
                grid.pushOpen(link);
            }
        }
    }
    return false;
}

bool CPathFinder::findPath(int32_t startX, int32_t startY, int32_t goalX, int32_t goalY, int32_t avoidX,
                           int32_t avoidY) {
    if (m_grid == nullptr) {
        return false;
    }
    const int32_t start = m_grid->indexOf(startX, startY);
    const int32_t goal = m_grid->indexOf(goalX, goalY);
    // An avoid point outside the grid gives -1, which matches no node and so adds no cost.
    const int32_t avoid = m_grid->indexOf(avoidX, avoidY);
    if (start < 0 || goal < 0 || start == goal) {
        return false;
    }
    if (!search(start, goal, avoid)) {
        return false;
    }
    m_path.clear();
    // Follows the parents back from the goal; the start itself is left out of the path.
    for (int32_t index = goal; index != start; index = m_grid->node(index).parent) {
        m_path.push_back(m_grid->pointOf(index));
    }
    return true;
}

bool CPathFinder::floodFrom(int32_t startX, int32_t startY) {
    if (m_grid == nullptr) {
        return false;
    }
    const int32_t start = m_grid->indexOf(startX, startY);
    if (start < 0) {
        return false;
    }
    // The result is ignored because a search without a goal ends in false; the closed bits are
    // what the caller wants.
    search(start, -1, -1);
    return true;
}

bool CPathFinder::findStraightPath(int32_t startX, int32_t startY, int32_t goalX, int32_t goalY) {
    if (m_grid == nullptr || m_grid->indexOf(startX, startY) < 0 || m_grid->indexOf(goalX, goalY) < 0) {
        return false;
    }
    // Bresenham with the longer axis driving and the driving coordinate growing; the points
    // are then tested in the order from start to goal.
    CPoint a{startX, startY};
    // Start and goal may be the same cell: the line then holds one point, no step is tested and
    // the answer is true.
    CPoint b{goalX, goalY};
    const bool steep = std::abs(b.y - a.y) > std::abs(b.x - a.x);
    auto drive = [steep](CPoint p) { return steep ? p.y : p.x; };
    auto side = [steep](CPoint p) { return steep ? p.x : p.y; };
    const bool swapped = drive(a) > drive(b);
    if (swapped) {
        std::swap(a, b);
    }
    const int32_t dDrive = drive(b) - drive(a);
    const int32_t dSide = std::abs(side(b) - side(a));
    const int32_t sideStep = side(b) > side(a) ? 1 : -1;
    std::vector<CPoint> line;
    // From (0, 0) to (5, 2) the error starts at 2 and the line is (0, 0), (1, 0), (2, 1), (3, 1),
    // (4, 2), (5, 2).
    int32_t error = dDrive / 2;
    int32_t s = side(a);
    for (int32_t d = drive(a); d <= drive(b); ++d) {
        line.push_back(steep ? CPoint{s, d} : CPoint{d, s});
        error -= dSide;
        if (error < 0) {
            s += sideStep;
            error += dDrive;
        }
    }
    if (swapped) {
        line.assign(line.rbegin(), line.rend());
    }
    for (size_t i = 1; i < line.size(); ++i) {
        if (!stepAllowed(line[i], line[i - 1])) {
            return false;
        }
    }
    return true;
}

bool CPathFinder::collectClosed(std::vector<CPoint>& points) const {
    if (m_grid != nullptr) {
        // Only nodes the search pushed can be closed; sorted, they are in node order.
        std::vector<int16_t> closed;
        for (const int16_t index : m_grid->getTouchedNodes()) {
            if ((m_grid->node(index).flags & CPathNode::kClosed) != 0) {
                closed.push_back(index);
            }
        }
        // An index is y * width + x, so ascending order lists the points row by row.
        std::sort(closed.begin(), closed.end());
        for (const int16_t index : closed) {
            points.push_back(m_grid->pointOf(index));
        }
    }
    return !points.empty();
}

} // namespace Fenmoor::Dungeon
