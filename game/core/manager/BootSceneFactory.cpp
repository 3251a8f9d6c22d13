/*
 * Builds a fresh, empty scene for the start-up id and returns null for any other, keeping no
 * reference itself.
 */
#include "game/core/manager/BootSceneFactory.h"

namespace Fenmoor {

namespace {
class CStartupScene final : public Tavrin::SceneController::TvSceneBase {};
} // namespace

std::shared_ptr<Tavrin::SceneController::TvSceneBase> CBootSceneFactory::create(int32_t sceneID) {
    if (sceneID == kStartupSceneID) {
        return std::make_shared<CStartupScene>();
    }
    return nullptr;
}

} // namespace Fenmoor
