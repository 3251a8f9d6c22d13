/*
 * Keeps the two-way link between a cell and the objects on it: a slot here and m_cell in the
 * object. Adding, removing, moving, resetting and destroying update both sides, so that an object
 * does not keep the address of a cell that is gone. The objects are not owned here. A loaded cell
 * is first filled by assignRecord and then gets its objects through addCellObject.
 */
#include "game/dungeon/MapCell.h"

namespace Fenmoor::Dungeon {

CMapCell::CMapCell(CMapCell&& other) noexcept
    : m_setUp(other.m_setUp), m_x(other.m_x), m_y(other.m_y), m_drawX(other.m_drawX), m_drawY(other.m_drawY),
      m_cellType(other.m_cellType), m_room(other.m_room), m_pondIndex(other.m_pondIndex),
      m_explored(other.m_explored), m_objectCount(other.m_objectCount), m_objects(other.m_objects) {
    // The objects now stand on this cell.
    for (CCellObject* object : m_objects) {
        if (object != nullptr) {
            object->m_cell = this;
        }
    }
    other.m_objectCount = 0;
    other.m_objects = {};
}

CMapCell::~CMapCell() {
    // The objects belong to their owners; they must not keep a reference to a dead cell.
    for (CCellObject* object : m_objects) {
        // An object whose m_cell already names another cell keeps that link.
        if (object != nullptr && object->m_cell == this) {
            object->m_cell = nullptr;
        }
    }
}

void CMapCell::initialize(CPoint point) {
    for (CCellObject* object : m_objects) {
        if (object != nullptr && object->m_cell == this) {
            object->m_cell = nullptr;
        }
    }
    m_x = point.x;
    m_y = point.y;
    m_drawX = 0.0f;
    m_drawY = 0.0f;
    m_objectCount = 0;
    m_objects = {};
    m_setUp = 1;
}

bool CMapCell::addCellObject(CCellObject* object) {
    if (object == nullptr) {
        return false;
    }
    for (auto& slot : m_objects) {
        if (slot == nullptr) {
            // An object stands on at most one cell.
            if (object->m_cell != nullptr) {
                // Done only once a free slot is found, so an object refused by a full cell stays
                // where it was. removeCellObject sets m_cell to null, so the new link has to
                // follow it.
                object->m_cell->removeCellObject(object);
            }
            slot = object;
            object->m_cell = this;
            ++m_objectCount;
            return true;
        }
    }
    return false;
}

bool CMapCell::removeCellObject(CCellObject* object) {
    if (object == nullptr) {
        return false;
    }
    bool removed = false;
    for (auto& slot : m_objects) {
        if (slot == object) {
            slot = nullptr;
            object->m_cell = nullptr;
            --m_objectCount;
            removed = true;
            break;
        }
    }
    if (!removed) {
        return false;
    }
    // One pass closes the single gap and keeps the order.
    for (uint32_t i = 0; i + 1 < kMaxObjects; ++i) {
        if (m_objects[i] == nullptr) {
            m_objects[i] = m_objects[i + 1];
            m_objects[i + 1] = nullptr;
        }
    }
    return true;
}

CCellObject* CMapCell::findObject(uint32_t cellObjectType) const {
    for (CCellObject* object : m_objects) {
        if (object != nullptr && object->getCellObjectType() == cellObjectType) {
            return object;
        }
    }
    return nullptr;
}

void CMapCell::assignRecord(const CMapCellRecord& record) {
    // initialize comes first because it resets the set-up flag and the draw position, which the
    // record then overrides. The record's objectCount is not taken; addCellObject counts the
    // linked objects.
    initialize({record.x, record.y});
    m_setUp = record.setUp;
    m_drawX = record.drawX;
    m_drawY = record.drawY;
    m_cellType = record.cellType;
    m_room = nullptr;
    m_pondIndex = kNoPond;
    m_explored = record.explored;
}

} // namespace Fenmoor::Dungeon
