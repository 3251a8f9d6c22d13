#pragma once

#include "game/dungeon/MapPathRules.h"
#include "game/dungeon/Point.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Fenmoor::Dungeon {

class CMap;

// Search node of one map cell (node i belongs to cell i).
struct CPathNode {
    static constexpr uint8_t kClosed = 0x01;
    static constexpr uint8_t kOpen = 0x02;
    // The node has entered the open list since the last reset (its search state is not clean).
    static constexpr uint8_t kTouched = 0x04;
    static constexpr uint8_t kMarker = 0x10;
    static constexpr uint8_t kSearchBits = 0x0f;
    static constexpr int16_t kNone = -1;

    float g = 0.0f;
    float h = 0.0f;
    uint8_t flags = 0;
    int16_t cellIndex = kNone;
    int16_t parent = kNone;
    // Neighbours in direction order (north, then clockwise); kNone outside the map.
    std::array<int16_t, 8> links = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    // What the search of stamp `factStamp` learned about the node's cell (the path finder's
    // bits and step cost); stale under any other stamp.
    uint32_t factStamp = 0;
    uint8_t facts = 0;
    uint8_t stepCost = 0;
};

// The search grid mirroring a map: preallocated nodes and the open list (a binary min-heap on
// g + h, numbered from 1). Every cell of a map can be searched; maps never exceed kMaxNodes.
class CPathGrid {
public:
    static constexpr int32_t kMaxNodes = 4096;
    // Directions: 0 north (0, -1), clockwise, 7 north-west; y grows downwards.
    static constexpr std::array<CPoint, 8> kDirections = {CPoint{0, -1}, CPoint{1, -1}, CPoint{1, 0},
                                                          CPoint{1, 1},  CPoint{0, 1},  CPoint{-1, 1},
                                                          CPoint{-1, 0}, CPoint{-1, -1}};

    explicit CPathGrid(const CMap& map);
    CPathGrid(const CPathGrid&) = delete;
    CPathGrid& operator=(const CPathGrid&) = delete;

    // Rebuilds from the map: clears every node (markers too), links the map's nodes and sizes
    // the open list for them.
    void initialize();

    // Sets the marker bit of (x, y) and returns its node; null outside the grid.
    CPathNode* setMarker(int32_t x, int32_t y);
    bool isMarker(int32_t x, int32_t y) const;
    void clearMarkers();

    // The floor tests searches on this grid ask; the map's own rules unless replaced.
    const IPathRules& getRules() const { return *m_rules; }
    void setRules(const IPathRules* rules) { m_rules = rules != nullptr ? rules : &m_mapRules; }

    const CMap& getMap() const { return m_map; }
    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    int32_t getNodeCount() const { return m_nodeCount; }
    // The node index of (x, y), or -1 outside the grid.
    int32_t indexOf(int32_t x, int32_t y) const;
    CPoint pointOf(int32_t index) const { return {index % m_width, index / m_width}; }
    CPathNode& node(int32_t index) { return m_nodes[static_cast<size_t>(index)]; }
    const CPathNode& node(int32_t index) const { return m_nodes[static_cast<size_t>(index)]; }

    // Search state: clears the search bits and costs of the nodes the last search touched and
    // empties the heap. A search changes only nodes it pushes, so this costs what the last
    // search cost, not the whole grid (a floor of many small ponds runs one search per pond).
    void resetSearch();
    bool isOpenListEmpty() const { return m_openSize == 0; }
    // Marks the node touched, then adds it to the heap.
    void pushOpen(int32_t index);
    int32_t popOpen();
    // The nodes pushed since the last reset, each once, in the order they were first pushed.
    const std::vector<int16_t>& getTouchedNodes() const { return m_touched; }
    // A stamp no node's facts carry yet: what a search learns about cells is kept under it, so
    // nothing is cleared between searches.
    uint32_t newFactStamp();

private:
    float cost(int32_t heapPosition) const;

    const CMap& m_map;
    CMapPathRules m_mapRules;
    const IPathRules* m_rules;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_nodeCount = 0;
    std::vector<CPathNode> m_nodes;
    // Position 0 unused; entries 1..m_openSize are the heap.
    std::vector<int16_t> m_open;
    int32_t m_openSize = 0;
    std::vector<int16_t> m_touched;
    uint32_t m_factStamp = 0;
};

} // namespace Fenmoor::Dungeon
