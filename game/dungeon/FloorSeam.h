#pragma once

#include <cstdint>
#include <string>

namespace Fenmoor::Dungeon {

class CCellObject;
class CDungeon;

// What the actors, conditions and items ask of the floor's effects, as tests record it. The
// dungeon holds one seam when a test installs it; the game installs none, and
// addFloorPopupText then adds the popups to the scene side's effect list.
class IFloorSeam {
public:
    virtual ~IFloorSeam() = default;

    // A floating text over the turn-order actor with that unique id (a damage number arrives
    // written with "%d"). Every caller wants the same motion: velocity (0, -10), acceleration
    // (0, 2), value 0.25, each character 0.02 after the one before, the first after 0.2.
    virtual void addPopupText(uint32_t actorUniqueID, const std::u16string& text) = 0;
};

// A popup text over the turn-order actor with that unique id on the dungeon's floor: through the
// dungeon's seam when one is installed, else onto the scene side's effect list. Nothing without
// a dungeon.
void addFloorPopupText(const CDungeon* dungeon, uint32_t actorUniqueID, const std::u16string& text);

} // namespace Fenmoor::Dungeon
