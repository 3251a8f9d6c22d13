#pragma once

#include "game/dungeon/Action.h"

#include <memory>

namespace Fenmoor::Action {

// The floor's queue of actions. Only what the floor's objects ask of it so far is declared;
// the queue itself, its loader thread and its per-frame step complete it. Tests record the
// pushed actions through a double.
class CActionManager {
public:
    CActionManager() = default;
    CActionManager(const CActionManager&) = delete;
    CActionManager& operator=(const CActionManager&) = delete;
    virtual ~CActionManager() = default;

    // Appends the action to the queue; one that needs no loading is marked loaded at once,
    // one that does is also handed to the loader thread.
    virtual void pushAction(std::shared_ptr<CAction> action) = 0;
};

} // namespace Fenmoor::Action
