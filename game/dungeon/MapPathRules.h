#pragma once

#include "game/dungeon/PathRules.h"

namespace Fenmoor::Dungeon {

class CMap;

// The step test over the map alone: no landforms and no view limit. Used when no dungeon
// supplies the full rules.
class CMapPathRules : public IPathRules {
public:
    explicit CMapPathRules(const CMap& map) : m_map(map) {}

    // Refused without a table or with a point outside the map; a step of more than one cell is
    // reported and tested as one cell in the same direction; the target type must have a cost;
    // a diagonal step needs the through bit on both side cells.
    bool checkMove(const uint8_t* table, CPoint to, CPoint from) const override;
    bool checkPointInView(const CCellObject* mover, CPoint point, int32_t range) const override;
    bool hasStepFlags() const override { return true; }
    // Enterable when the type has a cost; the through bit of the type's entry.
    uint8_t getStepFlags(const uint8_t* table, const CMapCell& cell) const override;

private:
    const CMap& m_map;
};

} // namespace Fenmoor::Dungeon
