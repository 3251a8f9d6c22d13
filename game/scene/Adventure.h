#pragma once

#include "engine/scene/SceneBase.h"

#include <memory>

namespace Fenmoor::SceneLayer {
class CAdventureLayer;
}

namespace Fenmoor::Scene {

// The story scene: hosts one story layer running the scenario of the adventure hand-over
// block, and jumps to the block's next scene (which the scenario sets while it runs) once the
// layer has ended. A layer that could not be set up ends at once.
class CAdventure final : public Tavrin::SceneController::TvSceneBase {
public:
    ~CAdventure() override;

    bool initialize() override;
    bool update() override;

    const std::shared_ptr<SceneLayer::CAdventureLayer>& getLayer() const { return m_pLayer; }

private:
    std::shared_ptr<SceneLayer::CAdventureLayer> m_pLayer;
    bool m_bDone = false;
};

} // namespace Fenmoor::Scene
