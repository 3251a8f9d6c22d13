#pragma once

#include <cstdint>

namespace Fenmoor::Item {

// The recipe-known flags of the game data: one per index of the product list, set once the
// player has produced that product.
class IRecipeFlags {
public:
    virtual ~IRecipeFlags() = default;
    virtual bool getRecipeFlag(uint32_t productIndex) const = 0;
    virtual void setRecipeFlag(uint32_t productIndex, bool known) = 0;
};

} // namespace Fenmoor::Item
