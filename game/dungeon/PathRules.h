#pragma once

#include "game/dungeon/Point.h"

#include <cstdint>

namespace Fenmoor::Dungeon {

class CCellObject;
class CMapCell;

// The floor tests the path finder asks: whether one step is allowed for a movable-cell table
// and whether a point lies in a mover's view. A search calls them many times and assumes that
// their answers do not change while it runs.
class IPathRules {
public:
    // What one cell offers a mover with a given movable-cell table (getStepFlags).
    static constexpr uint8_t kStepEnterable = 0x01;
    static constexpr uint8_t kStepThrough = 0x02;

    virtual ~IPathRules() = default;
    virtual bool checkMove(const uint8_t* table, CPoint to, CPoint from) const = 0;
    virtual bool checkPointInView(const CCellObject* mover, CPoint point, int32_t range) const = 0;

    // Rules whose step test is built from single cells answer true: a step to a neighbouring
    // cell is allowed exactly when that cell is enterable and, for a diagonal step, both cells
    // beside the step let the mover through. A search then asks each cell once instead of
    // asking checkMove for every step. Other rules keep the default and get checkMove.
    virtual bool hasStepFlags() const { return false; }
    virtual uint8_t getStepFlags(const uint8_t* /*table*/, const CMapCell& /*cell*/) const { return 0; }
};

} // namespace Fenmoor::Dungeon
