#pragma once

#include "game/core/manager/FrameLock.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor::Dungeon {

// Runs `body` where it may touch the game thread's state (turn order, cells, the random
// generator, unique ids): at once on the game thread, and under the per-frame lock on a loader
// thread. False, without running the body, when a loader gave up the lock because it is being
// stopped.
template <typename Body> bool runInFrameSection(Body&& body) {
    CGameManager* game = CGameManager::getInstance();
    if (Tavrin::Thread::TvThread* loader = game->getCallingLoader()) {
        CFrameLockFromLoader lock(game->getFrameLock(), *loader);
        if (!lock) {
            return false;
        }
        body();
        return true;
    }
    body();
    return true;
}

} // namespace Fenmoor::Dungeon
