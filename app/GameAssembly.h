#pragma once

#include "app/CommandLine.h"
#include "game/core/manager/GameManager.h"
#include "game/core/manager/StartupSequence.h"

#include <vector>

namespace Fenmoor {

// The game's assembly list: every service the game manager holds, built here with plain
// includes and installed into the manager, in the game's start-up order. `initialize` runs
// the list; `terminate` (or a failing step) takes it back in the reverse order, so each
// entry's undo is the only place its service is released.
//
// To add a service: add one entry at its place in `makeGameAssembly`, whose run builds the
// service and installs it with the manager's setter (false when it cannot start) and whose
// undo installs nothing again (and does whatever else the service needs at its end).
// `options`: the developer's replay options, served by a replay run installed after the
// replay controller.
std::vector<CStartupStep> makeGameAssembly(CGameManager& game, const CCommandLine& options = {});

} // namespace Fenmoor
