#pragma once

#include "game/dungeon/Point.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace Fenmoor::Dungeon {

class CCellObject;
class CPathGrid;
struct CPathNode;

// A* search state of one mover over the shared grid. Ties follow the grid's heap rules
// exactly, so the same floor always gives the same path (replays depend on it).
class CPathFinder {
public:
    // The view range a mover's search is limited to.
    static constexpr int32_t kViewRange = 5;

    // Binds the movable-cell table (16 entries) and the grid; the grid supplies the rules.
    void attach(const uint8_t* movableTable, CPathGrid* grid);
    void setMover(const CCellObject* mover) { m_mover = mover; }

    // On success the path holds the steps, goal at the front, first step at the back; on
    // failure the path is left as it was.
    bool findPath(int32_t startX, int32_t startY, int32_t goalX, int32_t goalY, int32_t avoidX,
                  int32_t avoidY);
    // Walks the Bresenham line from start to goal testing each step (and, with a mover, its
    // view); false at the first refusal. The path is not touched.
    bool findStraightPath(int32_t startX, int32_t startY, int32_t goalX, int32_t goalY);
    // Closes every cell reachable from the start (no goal); used to find ponds.
    bool floodFrom(int32_t startX, int32_t startY);
    // Appends the point of every closed node, in node order; true when the list is not empty.
    bool collectClosed(std::vector<CPoint>& points) const;

    std::deque<CPoint>& getPath() { return m_path; }
    const std::deque<CPoint>& getPath() const { return m_path; }

private:
    // Bits of a node's facts during one search.
    static constexpr uint8_t kOnMap = 0x01;
    static constexpr uint8_t kEnterable = 0x02;
    static constexpr uint8_t kThrough = 0x04;
    static constexpr uint8_t kInView = 0x08;
    static constexpr uint8_t kHoldsActor = 0x10;

    bool search(int32_t start, int32_t goal, int32_t avoid);
    float stepCost(int32_t node, int32_t goal, int32_t avoid);
    bool stepAllowed(CPoint to, CPoint from) const;
    // The step from node `from` in direction `direction` to its neighbour `to`.
    bool searchStepAllowed(int32_t from, size_t direction, int32_t to);
    // What this search knows about the node's cell, asked of the rules on first use.
    CPathNode& facts(int32_t index);

    const uint8_t* m_table = nullptr;
    const CCellObject* m_mover = nullptr;
    CPathGrid* m_grid = nullptr;
    std::deque<CPoint> m_path;
    // The running search's fact stamp, and whether its rules give step flags.
    uint32_t m_factStamp = 0;
    bool m_stepFlags = false;
};

} // namespace Fenmoor::Dungeon
