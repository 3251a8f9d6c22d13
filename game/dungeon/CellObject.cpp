#include "game/dungeon/CellObject.h"

#include "game/dungeon/MapCell.h"

namespace Fenmoor::Dungeon {

CCellObject::~CCellObject() {
    if (m_cell != nullptr) {
        m_cell->removeCellObject(this);
    }
}

CDrawPosition CCellObject::getDrawPosition() const {
    return m_cell != nullptr ? m_cell->getDrawPosition() : CDrawPosition{};
}

} // namespace Fenmoor::Dungeon
