#pragma once

#include <cstdint>
#include <string_view>

namespace Fenmoor::Dungeon {

// The name of a cell-object kind ("Null", "Actor", "Item", "Landform"), or null for a value
// without one.
const char16_t* getCellObjectTypeName(uint32_t cellObjectType);
// The kind of one of those names; 0 (Null) for any other text.
uint32_t getCellObjectTypeFromName(std::u16string_view name);

} // namespace Fenmoor::Dungeon
