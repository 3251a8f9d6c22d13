#pragma once

#include <cstdint>

namespace Tavrin::SceneController {
class TvSceneController;
}

namespace Fenmoor {

// How a scene number that comes from outside the code (a script, a floor's settings, a save, a
// hand-over block) reaches the scene controller. Only the scenes, which sit above the game
// model, know which numbers name a scene and where a jump to any other number goes instead;
// the scene factory implements this and the application installs it in the game manager
// (`CGameManager::setSceneJumpCheck`).
class ISceneJumpCheck {
public:
    virtual ~ISceneJumpCheck() = default;
    // Posts a jump to the scene type, or to a scene that stands in for a type without one, so
    // the scene stack never runs empty.
    virtual void requestSceneJump(Tavrin::SceneController::TvSceneController& controller, int32_t type) = 0;
};

} // namespace Fenmoor
