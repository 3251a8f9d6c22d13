#include "game/dungeon/FloorSeam.h"

#include "game/core/manager/EffectList.h"
#include "game/core/manager/GameManager.h"
#include "game/core/manager/SceneSide.h"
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
    CGameManager::getInstance()->getSceneSide().getEffectList().addPopupText(actorUniqueID, text);
}

} // namespace Fenmoor::Dungeon
