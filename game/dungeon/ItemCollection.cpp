/*
 * Records an identified item in the game data, the name completion and the event reports, in that
 * order.
 */
#include "game/dungeon/ItemCollection.h"

#include "game/actor/RecordEvent.h"
#include "game/core/manager/GameManager.h"
#include "game/item/Autocomp.h"
#include "game/item/Item.h"

#include <cstdint>

namespace Fenmoor::Action {

namespace {
constexpr int32_t kRecordEventItem = 3;
} // namespace

void collectItem(const Item::CItem& item) {
    if (item.getItemStatus().getUnidentified()) {
        return;
    }
    // Without game data only this step is skipped; the completion and the event still follow.
    if (IGameData* data = CGameManager::getInstance()->getGameData()) {
        data->collectItem(item.getItemID(), 1);
    }
    Autocomp::insert(item.getItemID());
    // The type number itself travels as the pointer value, so type 5 arrives as address 5 and must
    // be cast back, not dereferenced.
    Actor::reportRecordEvent(kRecordEventItem,
                             reinterpret_cast<const void*>(static_cast<intptr_t>(item.getItemType())));
}

} // namespace Fenmoor::Action
