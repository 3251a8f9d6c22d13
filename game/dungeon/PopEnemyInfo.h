#pragma once

#include "engine/serialization/FixedText.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Fenmoor::Dungeon {

// One kind of enemy that may appear on the floor, stored raw (264 bytes, little-endian) in the
// floor state file.
struct CPopEnemyInfo {
    // Where the enemy's scripts live.
    Tavrin::Serialization::FixedText<128> directory;
    // The weight of the entry; a negative rate makes it a fallback entry.
    float rate = -1.0f;
    // The grade a spawned enemy is raised to; 0 or less leaves it.
    int32_t value = 0;
};

static_assert(std::is_trivially_copyable_v<CPopEnemyInfo> && std::is_standard_layout_v<CPopEnemyInfo>);
static_assert(sizeof(CPopEnemyInfo) == 264);
static_assert(offsetof(CPopEnemyInfo, rate) == 256);
static_assert(offsetof(CPopEnemyInfo, value) == 260);

} // namespace Fenmoor::Dungeon
