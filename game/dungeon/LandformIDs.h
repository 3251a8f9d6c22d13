#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>

namespace Fenmoor::Dungeon {

// The kinds of landforms of the game's content: a landform's landform ID (set by its script) is
// an index into this table.
constexpr int32_t kLandformIDCount = 57;
extern const char* const kLandformIDNames[kLandformIDCount];

// Adds `LandformIDs` (name -> index 0..56, "Unknown" being 0) to the table on the top of the
// stack; leaves the stack as it found it. Every state that gets the table `Landform` gets it.
void registerLandformIDs(lua_State* L);

} // namespace Fenmoor::Dungeon
