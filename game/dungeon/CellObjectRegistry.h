#pragma once

#include <cstdint>

namespace Fenmoor::Dungeon {

class CCellObject;

// The identities under which a floor save stores the objects standing on cells.
class ICellObjectRegistry {
public:
    virtual ~ICellObjectRegistry() = default;
    // The stored id of an object, 0 for one the save does not register.
    virtual uint32_t getObjectId(const CCellObject* object) const = 0;
    // The loaded object of a stored id, or null for an id the save does not know.
    virtual CCellObject* findObject(uint32_t id) const = 0;
};

} // namespace Fenmoor::Dungeon
