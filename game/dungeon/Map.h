#pragma once

#include "engine/system/SharedVectorPtr.h"
#include "game/dungeon/ChipLayer.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/PathGrid.h"
#include "game/dungeon/Point.h"
#include "game/dungeon/Pond.h"
#include "game/dungeon/Room.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tavrin::Serialization {
class TvSerializer;
}

namespace Fenmoor::Dungeon {

class ICellObjectRegistry;

// The grid of one floor: cells, rooms, ponds, the start position, the chip layers that give it
// its look and the path grid.
// Rooms are held by address so that cells and scripts may keep pointers to them.
class CMap {
public:
    // The path grid's node count bounds every map.
    static constexpr int32_t kMaxCells = CPathGrid::kMaxNodes;

    CMap();
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    // Empties cells, rooms, chip layers and the size; the cell size and the ponds stay.
    void clear();
    // width x height cells of type None and one room over the whole map. A size below 1, more
    // than kMaxCells cells or a cell size of 0 is refused: false and the map left empty.
    bool create(uint32_t cellSize, CPoint size);

    uint32_t getCellSize() const { return m_cellSize; }
    int32_t getWidth() const { return m_width; }
    int32_t getHeight() const { return m_height; }
    bool contains(CPoint point) const {
        return point.x >= 0 && point.y >= 0 && point.x < m_width && point.y < m_height;
    }
    // The cell at a point, null outside the map.
    CMapCell* getCell(CPoint point);
    const CMapCell* getCell(CPoint point) const;
    std::vector<CMapCell>& getCells() { return m_cells; }

    CPoint getStartPosition() const { return m_startPosition; }
    void setStartPosition(CPoint point) { m_startPosition = point; }

    uint32_t getRoomCount() const { return static_cast<uint32_t>(m_rooms.size()); }
    CRoom* getRoom(uint32_t index) const;
    // Appends a copy; cells are linked by rebuildRooms.
    bool addRoom(const CRoom& room);
    void clearRoom();
    // Links cells to rooms (a later room wins an overlapping cell), rebuilds the path grid and
    // the ponds.
    bool rebuildRooms();

    uint32_t getPondCount() const { return static_cast<uint32_t>(m_ponds.size()); }
    CPond* getPond(uint32_t index);
    // The pond a cell refers to, or null.
    CPond* getCellPond(const CMapCell& cell);
    void rebuildPonds();
    void markPondBrink(const CMapCell& waterCell);
    void resetPondMarks();

    // The inside neighbours, north first and clockwise.
    std::vector<CPoint> getAroundCellPoints(CPoint point) const;

    // Drawn in list order.
    Tavrin::System::shared_vector_ptr<CChipLayer>& getChipLayers() { return m_chipLayers; }
    const Tavrin::System::shared_vector_ptr<CChipLayer>& getChipLayers() const { return m_chipLayers; }

    CPathGrid& getPathGrid() { return m_pathGrid; }

    // Writes or reads the map record. Reading validates every count against the bytes left
    // and the size limits (each chip layer holds one chip cell per map cell); any failure
    // empties the map and returns false. Object slots carry
    // the registry's ids: written through it, translated back on reading (unknown ids dropped).
    bool serialize(Tavrin::Serialization::TvSerializer& serializer, const ICellObjectRegistry* registry);

private:
    bool write(Tavrin::Serialization::TvSerializer& serializer, const ICellObjectRegistry* registry);
    bool read(Tavrin::Serialization::TvSerializer& serializer, const ICellObjectRegistry* registry);

    uint32_t m_cellSize = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<CMapCell> m_cells;
    std::vector<std::unique_ptr<CRoom>> m_rooms;
    // Each pond has its own address for as long as its water stays the same: a script's pond
    // handle is the address. A rebuild keeps a pond whose cells did not change and makes the new
    // ones while the old ones still exist, so an old handle never meets a new pond.
    std::vector<std::unique_ptr<CPond>> m_ponds;
    // The ponds taken out by resetPondMarks, kept until the next rebuild has matched them.
    std::vector<std::unique_ptr<CPond>> m_retiredPonds;
    CPoint m_startPosition;
    Tavrin::System::shared_vector_ptr<CChipLayer> m_chipLayers;
    CPathGrid m_pathGrid;
};

} // namespace Fenmoor::Dungeon
