#pragma once

#include "engine/scene/SceneBase.h"

#include <cstdint>

namespace Fenmoor::Scene {

// The first scene: lets 30 updates pass, then jumps to the logo. It draws nothing.
class CStartUp final : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr int32_t kUpdates = 30;

    bool initialize() override;
    bool update() override;

private:
    int32_t m_countdown = 0;
};

} // namespace Fenmoor::Scene
