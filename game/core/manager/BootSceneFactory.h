#pragma once

#include "engine/scene/SceneFactory.h"

namespace Fenmoor {

// The scene factory the game starts with until the game's own scenes take its place: the
// start-up scene (id 2) only keeps the game running, so every frame shows the clear colour.
// Other ids have no scene.
class CBootSceneFactory final : public Tavrin::SceneController::ITavrinSceneFactory {
public:
    static constexpr int32_t kStartupSceneID = 2;
    std::shared_ptr<Tavrin::SceneController::TvSceneBase> create(int32_t sceneID) override;
};

} // namespace Fenmoor
