/*
 * Mirrors a map as linked search nodes and keeps the open list for the path finder. initialize
 * must run before a search and again when the map's size changes; until then indexOf answers -1
 * everywhere. A search resets the state, takes a fact stamp, then pushes and pops nodes, while the
 * touched list records which nodes the next reset has to clean.
 */
#include "game/dungeon/PathGrid.h"

#include "game/dungeon/Map.h"

#include <utility>

namespace Fenmoor::Dungeon {

CPathGrid::CPathGrid(const CMap& map)
    : m_map(map), m_mapRules(map), m_rules(&m_mapRules), m_nodes(kMaxNodes), m_open(1, CPathNode::kNone) {
    m_touched.reserve(kMaxNodes);
}

void CPathGrid::initialize() {
    m_width = m_map.getWidth();
    m_height = m_map.getHeight();
    m_nodes.assign(kMaxNodes, CPathNode{});
    const int32_t count = m_width * m_height;
    // A 64 x 64 map just fits with 4096 nodes. An empty or larger map gets no nodes, and indexOf
    // then refuses every point. The count must be set before the loop, since indexOf tests it.
    m_nodeCount = count > 0 && count <= kMaxNodes ? count : 0;
    for (int32_t i = 0; i < m_nodeCount; ++i) {
        CPathNode& n = m_nodes[static_cast<size_t>(i)];
        n.cellIndex = static_cast<int16_t>(i);
        const CPoint p = pointOf(i);
        for (size_t d = 0; d < kDirections.size(); ++d) {
            // The -1 that indexOf gives for a neighbour off the map is the same value as kNone.
            n.links[d] = static_cast<int16_t>(indexOf(p.x + kDirections[d].x, p.y + kDirections[d].y));
        }
    }
    m_open.assign(static_cast<size_t>(m_nodeCount) + 1, CPathNode::kNone);
    m_openSize = 0;
    m_touched.clear();
}

int32_t CPathGrid::indexOf(int32_t x, int32_t y) const {
    if (m_nodeCount == 0 || x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return -1;
    }
    return y * m_width + x;
}

CPathNode* CPathGrid::setMarker(int32_t x, int32_t y) {
    const int32_t index = indexOf(x, y);
    if (index < 0) {
        return nullptr;
    }
    node(index).flags |= CPathNode::kMarker;
    return &node(index);
}

bool CPathGrid::isMarker(int32_t x, int32_t y) const {
    const int32_t index = indexOf(x, y);
    return index >= 0 && (node(index).flags & CPathNode::kMarker) != 0;
}

void CPathGrid::clearMarkers() {
    for (int32_t i = 0; i < m_nodeCount; ++i) {
        node(i).flags &= static_cast<uint8_t>(~CPathNode::kMarker);
    }
}

void CPathGrid::resetSearch() {
    for (const int16_t index : m_touched) {
        CPathNode& n = node(index);
        // Markers lie outside kSearchBits and survive: flags 0x15 become 0x10.
        n.flags &= static_cast<uint8_t>(~CPathNode::kSearchBits);
        n.g = 0.0f;
        n.h = 0.0f;
        n.parent = CPathNode::kNone;
    }
    m_touched.clear();
    m_openSize = 0;
}

uint32_t CPathGrid::newFactStamp() {
    // Stamp 0 is never handed out because freshly built nodes carry it and would seem to have
    // valid facts.
    if (++m_factStamp == 0) {
        // After the wrap an old stamp could come round again.
        for (CPathNode& n : m_nodes) {
            n.factStamp = 0;
        }
        m_factStamp = 1;
    }
    return m_factStamp;
}

float CPathGrid::cost(int32_t heapPosition) const {
    const CPathNode& n = node(m_open[static_cast<size_t>(heapPosition)]);
    return n.g + n.h;
}

// The heap orders by g + h, so the caller sets both before pushing.
void CPathGrid::pushOpen(int32_t index) {
    CPathNode& pushed = node(index);
    if ((pushed.flags & CPathNode::kTouched) == 0) {
        pushed.flags |= CPathNode::kTouched;
        m_touched.push_back(static_cast<int16_t>(index));
    }
    if (m_openSize >= m_nodeCount) {
        return; // every node is in the heap at most once, so this cannot happen
    }
    int32_t position = ++m_openSize;
    m_open[static_cast<size_t>(position)] = static_cast<int16_t>(index);
    // Move up while the parent costs strictly more; equal costs stay below.
    while (position > 1 && cost(position / 2) > cost(position)) {
        std::swap(m_open[static_cast<size_t>(position / 2)], m_open[static_cast<size_t>(position)]);
        position /= 2;
    }
}

int32_t CPathGrid::popOpen() {
    if (m_openSize == 0) {
        return -1;
    }
    // The cheapest entry changes places with the last one, which then sinks among the rest. With
    // five entries the result waits in slot 5 while slots 1 to 4 are put in order, and the final
    // line returns it and shrinks the heap.
    std::swap(m_open[1], m_open[static_cast<size_t>(m_openSize)]);
    const int32_t remaining = m_openSize - 1;
    int32_t position = 1;
    while (position * 2 <= remaining) {
        int32_t child = position * 2;
        // The right child only when the left one costs strictly more.
        if (child + 1 <= remaining && cost(child) > cost(child + 1)) {
            ++child;
        }
        if (!(cost(position) > cost(child))) {
            break;
        }
        std::swap(m_open[static_cast<size_t>(position)], m_open[static_cast<size_t>(child)]);
        position = child;
    }
    return m_open[static_cast<size_t>(m_openSize--)];
}

} // namespace Fenmoor::Dungeon
