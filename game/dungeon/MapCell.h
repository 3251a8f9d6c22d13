#pragma once

#include "game/dungeon/CellObject.h"
#include "game/dungeon/Point.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Fenmoor::Dungeon {

class CRoom;

// The stored form of one cell (56 bytes, little-endian). The room and pond slots are written
// 0 and ignored on reading (both are derived again); object slots carry the ids under which
// the floor save registers the objects, 0 for an empty slot.
struct CMapCellRecord {
    uint8_t setUp = 0;
    uint8_t reserved0[3] = {};
    int32_t x = 0;
    int32_t y = 0;
    float drawX = 0.0f;
    float drawY = 0.0f;
    uint32_t cellType = 0;
    uint32_t roomSlot = 0;
    uint32_t pondSlot = 0;
    uint8_t explored = 0;
    uint8_t reserved1[3] = {};
    uint32_t objectCount = 0;
    uint32_t objectSlots[4] = {};
};
static_assert(sizeof(CMapCellRecord) == 56);
static_assert(offsetof(CMapCellRecord, x) == 4);
static_assert(offsetof(CMapCellRecord, drawX) == 12);
static_assert(offsetof(CMapCellRecord, cellType) == 20);
static_assert(offsetof(CMapCellRecord, roomSlot) == 24);
static_assert(offsetof(CMapCellRecord, pondSlot) == 28);
static_assert(offsetof(CMapCellRecord, explored) == 32);
static_assert(offsetof(CMapCellRecord, objectCount) == 36);
static_assert(offsetof(CMapCellRecord, objectSlots) == 40);

// One grid position of the map. Its room is an address (rooms never move while the map
// lives); its pond is an index into the map's pond list, which may grow while ponds are found.
class CMapCell {
public:
    static constexpr uint32_t kMaxObjects = 4;
    static constexpr int32_t kNoPond = -1;

    CMapCell() = default;
    CMapCell(const CMapCell&) = delete;
    CMapCell& operator=(const CMapCell&) = delete;
    CMapCell(CMapCell&& other) noexcept;
    CMapCell& operator=(CMapCell&&) = delete;
    ~CMapCell();

    // Position, draw position (0, 0), no objects, set-up flag on; type, room, pond and the
    // explored flag stay as they are.
    void initialize(CPoint point);

    // Takes the first empty slot and links the object to this cell; a full cell takes nothing
    // (false). An object standing elsewhere is taken off that cell first.
    bool addCellObject(CCellObject* object);
    // Empties the object's slot, unlinks it and keeps the rest packed in order; an object not
    // on this cell changes nothing.
    bool removeCellObject(CCellObject* object);

    CPoint getPoint() const { return {m_x, m_y}; }
    bool isSetUp() const { return m_setUp != 0; }
    uint32_t getCellType() const { return m_cellType; }
    void setCellType(uint32_t type) { m_cellType = type; }
    CRoom* getRoom() const { return m_room; }
    void setRoom(CRoom* room) { m_room = room; }
    int32_t getPondIndex() const { return m_pondIndex; }
    void setPondIndex(int32_t index) { m_pondIndex = index; }
    bool isExplored() const { return m_explored != 0; }
    void setExplored(bool explored) { m_explored = explored ? 1 : 0; }
    CDrawPosition getDrawPosition() const { return {m_drawX, m_drawY}; }
    void setDrawPosition(float x, float y) {
        m_drawX = x;
        m_drawY = y;
    }
    uint32_t getObjectCount() const { return m_objectCount; }
    CCellObject* getObject(uint32_t slot) const { return slot < kMaxObjects ? m_objects[slot] : nullptr; }
    // The first object of that kind among the slots, or null.
    CCellObject* findObject(uint32_t cellObjectType) const;

    // The stored form; idOf maps each object to its saved id.
    template <typename IdOf> CMapCellRecord toRecord(IdOf idOf) const {
        CMapCellRecord record;
        record.setUp = m_setUp;
        record.x = m_x;
        record.y = m_y;
        record.drawX = m_drawX;
        record.drawY = m_drawY;
        record.cellType = m_cellType;
        record.explored = m_explored;
        record.objectCount = m_objectCount;
        for (uint32_t i = 0; i < kMaxObjects; ++i) {
            record.objectSlots[i] = m_objects[i] != nullptr ? idOf(m_objects[i]) : 0;
        }
        return record;
    }
    // Takes the record's plain fields; room, pond and objects are cleared (the caller links
    // the objects again).
    void assignRecord(const CMapCellRecord& record);

private:
    uint8_t m_setUp = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    float m_drawX = 0.0f;
    float m_drawY = 0.0f;
    uint32_t m_cellType = 0;
    CRoom* m_room = nullptr;
    int32_t m_pondIndex = kNoPond;
    uint8_t m_explored = 0;
    uint32_t m_objectCount = 0;
    std::array<CCellObject*, kMaxObjects> m_objects = {};
};

} // namespace Fenmoor::Dungeon
