/*
 * Builds, links, stores and restores the grid of one floor. Cells sit in one row-major vector,
 * while room links, pond numbers, Brink cells and the path grid are derived and have to be
 * rebuilt. After create or a change of rooms, rebuildRooms must run; it ends in rebuildPonds.
 * Ponds pass through two lists: resetPondMarks retires them, then rebuildPonds floods the water
 * again and takes back the unchanged ones with their addresses. serialize relies on the same pair
 * for saving and loading.
 */
#include "game/dungeon/Map.h"

#include "engine/serialization/Serializer.h"
#include "engine/system/DebugOutput.h"
#include "game/dungeon/CellObjectRegistry.h"
#include "game/dungeon/CellType.h"
#include "game/dungeon/PathFinder.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace Fenmoor::Dungeon {

namespace {

bool isValidSize(int32_t width, int32_t height) {
    return width >= 1 && height >= 1 && width <= CMap::kMaxCells && height <= CMap::kMaxCells &&
           width * height <= CMap::kMaxCells;
}

// A key for a cell point (the map's size does not matter here).
int64_t cellIndex(CPoint point) {
    // y fills the upper 32 bits and x the lower, so (3, 2) becomes 2 * 2^32 + 3 = 8589934595.
    // Going through uint32_t first keeps the sign of a negative x from spreading into the half of
    // y.
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(point.y)) << 32) |
                                static_cast<uint32_t>(point.x));
}

} // namespace

CMap::CMap() : m_pathGrid(*this) {}

// The path grid is left alone as well, so its size can differ from the map's until it is
// initialized again; rebuildPonds checks for that.
void CMap::clear() {
    m_width = 0;
    m_height = 0;
    m_cells.clear();
    m_rooms.clear();
    m_chipLayers.clear();
    m_startPosition = {};
}

bool CMap::create(uint32_t cellSize, CPoint size) {
    clear();
    if (cellSize == 0 || !isValidSize(size.x, size.y)) {
        return false;
    }
    m_cellSize = cellSize;
    m_cells = std::vector<CMapCell>(static_cast<size_t>(size.x * size.y));
    for (int32_t y = 0; y < size.y; ++y) {
        for (int32_t x = 0; x < size.x; ++x) {
            // Row by row: in a map 10 wide, (3, 2) goes to index 2 * 10 + 3 = 23. getCell and read
            // count the same way.
            m_cells[static_cast<size_t>(y * size.x + x)].initialize({x, y});
        }
    }
    m_width = size.x;
    m_height = size.y;
    auto whole = std::make_unique<CRoom>();
    // Room edges are inclusive, hence the - 1. The cells do not point at this room until
    // rebuildRooms has run.
    whole->m_right = size.x - 1;
    whole->m_bottom = size.y - 1;
    m_rooms.push_back(std::move(whole));
    return true;
}

CMapCell* CMap::getCell(CPoint point) {
    return contains(point) ? &m_cells[static_cast<size_t>(point.y * m_width + point.x)] : nullptr;
}

const CMapCell* CMap::getCell(CPoint point) const {
    return contains(point) ? &m_cells[static_cast<size_t>(point.y * m_width + point.x)] : nullptr;
}

CRoom* CMap::getRoom(uint32_t index) const {
    return index < m_rooms.size() ? m_rooms[index].get() : nullptr;
}

bool CMap::addRoom(const CRoom& room) {
    m_rooms.push_back(std::make_unique<CRoom>(room));
    return true;
}

void CMap::clearRoom() {
    m_rooms.clear();
    for (CMapCell& cell : m_cells) {
        // The rooms are destroyed by now, so a link left in place would dangle.
        cell.setRoom(nullptr);
    }
}

bool CMap::rebuildRooms() {
    for (const auto& room : m_rooms) {
        // Only the part of the room inside the map: a stored room's edges come from a file and
        // may span the whole integer range.
        const int32_t top = std::max(room->m_top, 0);
        // The clamp also bounds the loops below: a right edge of 2147483647 in a map 20 wide
        // becomes 19, and a room wholly outside ends up with its start past its end and links
        // nothing.
        const int32_t bottom = std::min(room->m_bottom, m_height - 1);
        const int32_t left = std::max(room->m_left, 0);
        const int32_t right = std::min(room->m_right, m_width - 1);
        for (int32_t y = top; y <= bottom; ++y) {
            for (int32_t x = left; x <= right; ++x) {
                CMapCell* cell = getCell({x, y});
                if (cell == nullptr) {
                    continue;
                }
                if (cell->getRoom() != nullptr) {
                    Tavrin::Utility::outputDebugString(u"部屋が重なっている");
                }
                cell->setRoom(room.get());
            }
        }
    }
    // Done here whatever the grid's size, because rebuildPonds initializes it only when its size
    // differs from the map's.
    m_pathGrid.initialize();
    rebuildPonds();
    return true;
}

CPond* CMap::getPond(uint32_t index) {
    return index < m_ponds.size() ? m_ponds[index].get() : nullptr;
}

CPond* CMap::getCellPond(const CMapCell& cell) {
    return cell.getPondIndex() >= 0 ? getPond(static_cast<uint32_t>(cell.getPondIndex())) : nullptr;
}

void CMap::markPondBrink(const CMapCell& waterCell) {
    const CPoint centre = waterCell.getPoint();
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            CMapCell* cell = getCell({centre.x + dx, centre.y + dy});
            // Only Floor changes, so a cell between two ponds goes to the water cell that asks
            // first: once it is Brink, later calls pass over it.
            if (cell != nullptr && cell->getCellType() == CellType_Floor) {
                cell->setCellType(CellType_Brink);
                cell->setPondIndex(waterCell.getPondIndex());
            }
        }
    }
}

// Undoes the marks by walking the 3 x 3 block around every stored pond cell, the same reach that
// markPondBrink has. A second call in a row finds m_ponds empty and changes nothing, so
// rebuildPonds can call it again after serialize already has.
void CMap::resetPondMarks() {
    for (const auto& pond : m_ponds) {
        for (const CPoint point : pond->m_points) {
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    CMapCell* cell = getCell({point.x + dx, point.y + dy});
                    if (cell == nullptr) {
                        continue;
                    }
                    if (cell->getCellType() == CellType_Water) {
                        cell->setPondIndex(CMapCell::kNoPond);
                    } else if (cell->getCellType() == CellType_Brink) {
                        // The index would name whichever pond takes its place next.
                        cell->setCellType(CellType_Floor);
                        cell->setPondIndex(CMapCell::kNoPond);
                    }
                }
            }
        }
    }
    for (auto& pond : m_ponds) {
        m_retiredPonds.push_back(std::move(pond));
    }
    m_ponds.clear();
}

// Renumbers the water from scratch: flood from an unnumbered Water cell, give the found cells the
// next index, reuse the retired pond with the same cells or make a new one, and mark the shores at
// the end. A pond's index may change here even where its address stays.
void CMap::rebuildPonds() {
    resetPondMarks();
    if (m_pathGrid.getWidth() != m_width || m_pathGrid.getHeight() != m_height) {
        m_pathGrid.initialize();
    }
    std::array<uint8_t, kMovableTableSize> waterOnly = {};
    // The other entries stay 0, with neither cost nor through bit, which bars the flood from other
    // cell types. Water costs 1 and has the through bit that a diagonal step needs on both side
    // cells.
    waterOnly[CellType_Water] = kMovableThroughBit | 1;
    CPathFinder flood;
    flood.attach(waterOnly.data(), &m_pathGrid);
    std::unordered_map<int64_t, size_t> retiredByFirstCell;
    for (size_t i = 0; i < m_retiredPonds.size(); ++i) {
        if (!m_retiredPonds[i]->m_points.empty()) {
            retiredByFirstCell.emplace(cellIndex(m_retiredPonds[i]->m_points.front()), i);
        }
    }
    // The flood has no goal, so a pond holding any cell, (0, 0) included, is found whole.
    for (CMapCell& cell : m_cells) {
        // A numbered cell was reached by an earlier flood, so a pond is flooded once, from its
        // first cell in row order.
        if (cell.getCellType() != CellType_Water || cell.getPondIndex() != CMapCell::kNoPond) {
            continue;
        }
        const CPoint start = cell.getPoint();
        std::vector<CPoint> points;
        if (!flood.floodFrom(start.x, start.y) || !flood.collectClosed(points)) {
            continue;
        }
        // Taken before the push at the end of the loop, so it equals the slot the pond will get.
        const auto index = static_cast<int32_t>(m_ponds.size());
        for (const CPoint point : points) {
            if (CMapCell* member = getCell(point)) {
                member->setPondIndex(index);
            }
        }
        // Ponds never share a cell, so the first cell names the only old pond that can match.
        std::unique_ptr<CPond> pond;
        if (auto same = points.empty() ? retiredByFirstCell.end()
                                       : retiredByFirstCell.find(cellIndex(points.front()));
            same != retiredByFirstCell.end()) {
            std::unique_ptr<CPond>& old = m_retiredPonds[same->second];
            // Equality covers the order of the points too. One cell gained or lost makes a
            // different pond with a new address.
            if (old != nullptr && old->m_points == points) {
                pond = std::move(old);
            }
        }
        if (pond == nullptr) {
            pond = std::make_unique<CPond>();
        }
        pond->m_points = std::move(points);
        m_ponds.push_back(std::move(pond));
    }
    // Only now, with every new pond made, may the vanished ones go.
    m_retiredPonds.clear();
    // The shores need a second pass, because markPondBrink copies the pond number from the water
    // cell and the numbers are final only now.
    for (const CMapCell& cell : m_cells) {
        if (cell.getCellType() == CellType_Water) {
            markPondBrink(cell);
        }
    }
}

std::vector<CPoint> CMap::getAroundCellPoints(CPoint point) const {
    std::vector<CPoint> points;
    // Points outside are left out, so a position in the result does not tell the direction.
    for (const CPoint d : CPathGrid::kDirections) {
        const CPoint around{point.x + d.x, point.y + d.y};
        if (contains(around)) {
            points.push_back(around);
        }
    }
    return points;
}

// Retiring first means that Brink cells are saved as Floor when writing, and that read can replace
// the cells while the old ponds wait in m_retiredPonds for a match.
bool CMap::serialize(Tavrin::Serialization::TvSerializer& serializer, const ICellObjectRegistry* registry) {
    // Ponds and their Brink marks are never stored; they are derived again.
    resetPondMarks();
    return serializer.isWriting() ? write(serializer, registry) : read(serializer, registry);
}

bool CMap::write(Tavrin::Serialization::TvSerializer& serializer, const ICellObjectRegistry* registry) {
    serializer.write(m_cellSize);
    serializer.write(m_width);
    serializer.write(m_height);
    serializer.write(m_startPosition.x);
    serializer.write(m_startPosition.y);
    serializer.write(static_cast<uint32_t>(m_rooms.size()));
    for (const auto& room : m_rooms) {
        room->serialize(serializer);
    }
    serializer.write(static_cast<uint32_t>(m_cells.size()));
    auto idOf = [registry](const CCellObject* object) {
        // Without a registry the slots hold 0 although objectCount keeps its value; read skips
        // such ids.
        return registry != nullptr ? registry->getObjectId(object) : 0u;
    };
    for (const CMapCell& cell : m_cells) {
        serializer.write(cell.toRecord(idOf));
    }
    // Restores the ponds and Brink cells that serialize took off. It must come after the cell
    // loop, or Brink would end up in the records.
    rebuildPonds();
    serializer.write(static_cast<uint32_t>(m_chipLayers.size()));
    for (const auto& layer : m_chipLayers) {
        // An empty entry is stored as an empty layer, so the count stays true.
        CChipLayer empty;
        (layer ? *layer : empty).serialize(serializer);
    }
    return true;
}

// The record is parsed into locals, which move into the map once all of it has been accepted. A
// failure before that goes through fail, which drops the ponds too, so pond pointers held
// elsewhere end with it.
bool CMap::read(Tavrin::Serialization::TvSerializer& serializer, const ICellObjectRegistry* registry) {
    auto fail = [this] {
        clear();
        m_ponds.clear();
        m_retiredPonds.clear();
        m_pathGrid.initialize();
        return false;
    };
    uint32_t cellSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    CPoint start;
    serializer.read(cellSize);
    serializer.read(width);
    serializer.read(height);
    serializer.read(start.x);
    serializer.read(start.y);
    if (serializer.hasFailed() || cellSize == 0 || !isValidSize(width, height) || start.x < 0 ||
        start.y < 0 || start.x >= width || start.y >= height) {
        return fail();
    }

    uint32_t roomCount = 0;
    serializer.read(roomCount);
    // The count is held against the bytes left before anything is reserved, so a damaged count
    // cannot ask for a huge allocation. If a room took at least 20 bytes, 100 remaining bytes
    // would admit no more than 5.
    if (serializer.hasFailed() || roomCount > serializer.remaining() / CRoom::kMinimumStoredSize) {
        return fail();
    }
    std::vector<std::unique_ptr<CRoom>> rooms;
    rooms.reserve(roomCount);
    for (uint32_t i = 0; i < roomCount; ++i) {
        auto room = std::make_unique<CRoom>();
        room->serialize(serializer);
        if (serializer.hasFailed()) {
            return fail();
        }
        rooms.push_back(std::move(room));
    }

    uint32_t cellCount = 0;
    serializer.read(cellCount);
    // A record takes 56 bytes, so 100 cells need 5600 bytes left. The equality with width * height
    // is what lets getCell index by position.
    if (serializer.hasFailed() || cellCount != static_cast<uint32_t>(width * height) ||
        cellCount > serializer.remaining() / sizeof(CMapCellRecord)) {
        return fail();
    }
    std::vector<CMapCell> cells(cellCount);
    for (uint32_t i = 0; i < cellCount; ++i) {
        CMapCellRecord record;
        serializer.read(record);
        const auto x = static_cast<int32_t>(i % static_cast<uint32_t>(width));
        const auto y = static_cast<int32_t>(i / static_cast<uint32_t>(width));
        // Record 23 of a map 10 wide must say (3, 2). objectCount is bounded because it limits the
        // slot loop below, which runs over an array of four.
        if (serializer.hasFailed() || record.objectCount > CMapCell::kMaxObjects || record.x != x ||
            record.y != y) {
            return fail();
        }
        CMapCell& cell = cells[i];
        cell.assignRecord(record);
        // Saved ids become the loaded objects; ids the registry does not know are dropped and
        // the remaining objects stay packed in their order.
        for (uint32_t slot = 0; slot < record.objectCount; ++slot) {
            const uint32_t id = record.objectSlots[slot];
            CCellObject* object = id != 0 && registry != nullptr ? registry->findObject(id) : nullptr;
            if (object != nullptr) {
                // Takes the object off the cell it stood on, which may belong to the grid being
                // replaced. The count grows here from 0, so three different ids of which one is
                // unknown leave two objects.
                cell.addCellObject(object);
            }
        }
    }

    uint32_t chipLayerCount = 0;
    serializer.read(chipLayerCount);
    if (serializer.hasFailed() || chipLayerCount > serializer.remaining() / CChipLayer::kMinimumStoredSize) {
        return fail();
    }
    Tavrin::System::shared_vector_ptr<CChipLayer> chipLayers;
    chipLayers.reserve(chipLayerCount);
    for (uint32_t i = 0; i < chipLayerCount; ++i) {
        auto layer = std::make_shared<CChipLayer>();
        layer->serialize(serializer);
        if (serializer.hasFailed() || layer->getChipCells().size() != cellCount) {
            return fail();
        }
        chipLayers.push_back(std::move(layer));
    }

    m_cellSize = cellSize;
    m_width = width;
    m_height = height;
    m_startPosition = start;
    m_rooms = std::move(rooms);
    // Moving the vector hands over its buffer, so the new cells keep their addresses and the
    // objects linked above still point at them. The old cells are destroyed here.
    m_cells = std::move(cells);
    m_chipLayers = std::move(chipLayers);
    // The ponds were retired by serialize; the rebuild keeps those whose water is unchanged.
    rebuildRooms();
    return true;
}

} // namespace Fenmoor::Dungeon
