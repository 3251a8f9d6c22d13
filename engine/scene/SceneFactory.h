#pragma once

#include "engine/scene/SceneBase.h"

#include <cstdint>
#include <memory>

namespace Tavrin::SceneController {

// Creates scenes by their numeric id for the scene controller.
class ITavrinSceneFactory {
public:
    virtual ~ITavrinSceneFactory() = default;
    // A new scene, or empty for an id this factory does not create.
    virtual std::shared_ptr<TvSceneBase> create(int32_t sceneID) = 0;
};

} // namespace Tavrin::SceneController
