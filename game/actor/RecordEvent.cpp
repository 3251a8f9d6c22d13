#include "game/actor/RecordEvent.h"

#include "game/core/manager/GameManager.h"
#include "game/data/record/RecordManager.h"
#include "game/data/record/RecordNotice.h"

namespace Fenmoor::Actor {

void reportRecordEvent(int32_t unlockType, const void* eventObject) {
    CGameManager* game = CGameManager::getInstance();
    CFrameGuard lock(game->getFrameLock());
    // The game manager holds the records through their notice, the one part it uses itself.
    auto* notice = dynamic_cast<Record::CRecordNotice*>(game->getRecordNotice());
    if (Record::RecordManager* records = notice != nullptr ? notice->getRecordManager() : nullptr) {
        records->unlock(unlockType, eventObject);
    }
}

} // namespace Fenmoor::Actor
