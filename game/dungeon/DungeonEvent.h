#pragma once

#include <cstdint>

namespace Fenmoor::Dungeon {

// An event of the dungeon's state machine: the machine's own codes (exit -4, entry -3, init -2,
// empty -1) and the two the dungeon dispatches every frame.
struct CDungeonEvent {
    static constexpr int32_t kDraw = 0;
    static constexpr int32_t kUpdate = 1;

    int32_t code;
};

} // namespace Fenmoor::Dungeon
