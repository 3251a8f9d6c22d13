#pragma once

#include "game/dungeon/Point.h"

#include <cstdint>

namespace Fenmoor::Dungeon {

class CCellObject;

// The floor tests the path finder asks: whether one step is allowed for a movable-cell table
// and whether a point lies in a mover's view.
class IPathRules {
public:
    virtual ~IPathRules() = default;
    virtual bool checkMove(const uint8_t* table, CPoint to, CPoint from) const = 0;
    virtual bool checkPointInView(const CCellObject* mover, CPoint point, int32_t range) const = 0;
};

} // namespace Fenmoor::Dungeon
