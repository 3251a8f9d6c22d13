#pragma once

#include "engine/serialization/FixedText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Fenmoor {

// What the game data keeps about one built-in dungeon: its title, its first floor's script path,
// whether the player has reached it and the deepest floor reached (a 392-byte record).
struct CAttainedDungeonInfo {
    Tavrin::Serialization::FixedText<64> name;
    Tavrin::Serialization::FixedText<128> path;
    uint8_t attained = 0;
    std::array<uint8_t, 3> reserved{};
    uint32_t attainedFloorNumber = 0;
};

static_assert(std::is_trivially_copyable_v<CAttainedDungeonInfo> && sizeof(CAttainedDungeonInfo) == 392);
static_assert(offsetof(CAttainedDungeonInfo, path) == 128 && offsetof(CAttainedDungeonInfo, attained) == 384);
static_assert(offsetof(CAttainedDungeonInfo, attainedFloorNumber) == 388);

// The built-in dungeons, in record order: the two story parts, four special dungeons and four
// unused records (empty title and path).
struct CBuiltInDungeon {
    const char16_t* name;
    const char16_t* path;
};
inline constexpr uint32_t kAttainedDungeonCount = 10;
extern const std::array<CBuiltInDungeon, kAttainedDungeonCount> kBuiltInDungeons;

} // namespace Fenmoor
