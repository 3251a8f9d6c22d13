#pragma once

#include "game/core/manager/FrameLock.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor::Dungeon {

// Runs `body` where it may touch the game thread's state (turn order, cells, the random
// generator, unique ids): at once on the game thread, and under the per-frame lock on a loader
// thread, which waits for it as long as the game thread holds it (a job runs to its end, also
// at shutdown). Always true: the result is kept for the sections that read it.
template <typename Body> bool runInFrameSection(Body&& body) {
    CGameManager* game = CGameManager::getInstance();
    if (game->getCallingLoader() != nullptr) {
        CFrameLockFromLoader lock(game->getFrameLock());
        body();
        return true;
    }
    body();
    return true;
}

} // namespace Fenmoor::Dungeon
