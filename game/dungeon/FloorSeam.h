#pragma once

#include <cstdint>
#include <string>

namespace Fenmoor::Dungeon {

class CCellObject;

// What the actors, conditions and items ask of the floor whose owner (the effect manager) is
// built later (the map view's room reveal and blind flags are the dungeon's map renderer's). The dungeon
// holds one seam; each owner connects its part when it lands, and tests install a recording seam. Callers go
// through CDungeon::getFloorSeam() and do nothing while no seam is installed.
class IFloorSeam {
public:
    virtual ~IFloorSeam() = default;

    // A floating text over the turn-order actor with that unique id (a damage number arrives
    // written with "%d"). Every caller wants the same motion: velocity (0, -10), acceleration
    // (0, 2), value 0.25, each character 0.02 after the one before, the first after 0.2.
    virtual void addPopupText(uint32_t actorUniqueID, const std::u16string& text) = 0;
};

} // namespace Fenmoor::Dungeon
