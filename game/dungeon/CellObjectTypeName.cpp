/*
 * Translates cell-object kinds to names and back through one table, so both directions agree.
 */
#include "game/dungeon/CellObjectTypeName.h"

#include "game/dungeon/CellObject.h"

#include <array>

namespace Fenmoor::Dungeon {

namespace {

// Positions must follow ECellObjectType: index 2 is "Item", so a reordered entry would change both
// lookups.
constexpr std::array<const char16_t*, 4> kNames = {u"Null", u"Actor", u"Item", u"Landform"};

} // namespace

const char16_t* getCellObjectTypeName(uint32_t cellObjectType) {
    return cellObjectType < kNames.size() ? kNames[cellObjectType] : nullptr;
}

uint32_t getCellObjectTypeFromName(std::u16string_view name) {
    for (uint32_t type = 0; type < kNames.size(); ++type) {
        if (name == kNames[type]) {
            return type;
        }
    }
    return CellObjectType_Null;
}

} // namespace Fenmoor::Dungeon
