/*
 * Hands a popup text to a single receiver: an installed seam ends the call, so the effect list is
 * tried only without one, and with neither the text is dropped.
 */
#include "game/dungeon/FloorSeam.h"

#include "game/core/manager/EffectList.h"
#include "game/dungeon/Dungeon.h"

namespace Fenmoor::Dungeon {

void addFloorPopupText(const CDungeon* dungeon, uint32_t actorUniqueID, const std::u16string& text) {
    if (dungeon == nullptr) {
        return;
    }
    if (IFloorSeam* seam = dungeon->getFloorSeam()) {
        seam->addPopupText(actorUniqueID, text);
        return;
    }
    if (const std::shared_ptr<IEffectList>& effects = dungeon->getEffectManager()) {
        effects->addPopupText(actorUniqueID, text);
    }
}

} // namespace Fenmoor::Dungeon
