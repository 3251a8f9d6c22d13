/*
 * Has the renderer's texture manager and then the audio device clear what is unused; a missing
 * renderer or device skips just its own step.
 */
#include "game/scene/SceneResources.h"

#include "engine/audio/AudioSystem.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor::Scene {

void releaseUnusedResources() {
    if (Tavrin::Graphics::ITavrinRenderer* renderer = CGameManager::getInstance()->getRenderer()) {
        renderer->getTextureManager()->cleanTexture();
    }
    if (const auto device = Tavrin::AudioSystem::TvAudioSystem::getInstance()->getDevice()) {
        device->cleanUpCache();
    }
}

} // namespace Fenmoor::Scene
