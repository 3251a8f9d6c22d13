#pragma once

#include "engine/scene/SceneController.h"
#include "engine/scene/SceneFactory.h"
#include "game/core/manager/SceneJumpCheck.h"
#include "game/scene/SceneID.h"

#include <cstdint>
#include <memory>

namespace Fenmoor::Scene {

// Builds the game's scenes from their type numbers (SceneTypes::eSceneType). A type without a
// scene class yet, 14, and every number outside 1 to 24 build nothing. It is also the check
// the game model's scene numbers pass (ISceneJumpCheck: `requestSceneJump` below).
class CSceneFactory final : public Tavrin::SceneController::ITavrinSceneFactory, public ISceneJumpCheck {
public:
    std::shared_ptr<Tavrin::SceneController::TvSceneBase> create(int32_t type) override;
    void requestSceneJump(Tavrin::SceneController::TvSceneController& controller, int32_t type) override;

    // True when `create` builds a scene for the type.
    static bool isSceneType(int32_t type);
};

// Posts a jump to a scene number that came from outside the code (a script, a save, a
// hand-over block): a number the factory builds nothing for is named on the debug output and
// the jump goes to the title instead, so the scene stack never runs empty.
void requestSceneJump(Tavrin::SceneController::TvSceneController& controller, int32_t type);

} // namespace Fenmoor::Scene
