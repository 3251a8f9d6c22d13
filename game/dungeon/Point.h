#pragma once

#include <cstdint>

namespace Fenmoor::Dungeon {

// A grid position in cells; y grows downwards.
struct CPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const CPoint&, const CPoint&) = default;
};

} // namespace Fenmoor::Dungeon
