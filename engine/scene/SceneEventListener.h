#pragma once

#include "engine/scene/SceneBase.h"

#include <memory>

namespace Tavrin::SceneController {

// Told about every scene the controller creates, once the scene is initialised and is the
// current one (so the controller's current id is already the new scene's).
class ITavrinSceneEventListener {
public:
    virtual void onChangeScene(const std::shared_ptr<TvSceneBase>& scene) = 0;
    virtual ~ITavrinSceneEventListener() = default;
};

} // namespace Tavrin::SceneController
