/*
 * Loads one texture when the scene starts and queues a call each frame that draws it.
 */
#include "game/scene/SpriteTest.h"

#include "game/core/manager/GameManager.h"
#include "game/scene/DeveloperTexture.h"

namespace Fenmoor::Scene {

bool CSpriteTest::initialize() {
    m_texture = loadDeveloperTexture(kPicturePath);
    return static_cast<bool>(m_texture);
}

bool CSpriteTest::draw() {
    CGameManager* game = CGameManager::getInstance();
    if (Tavrin::Graphics::TvRenderQueue* queue = game->getRenderQueue()) {
        queue->addRenderQueue(kDrawPriority, [this, game] {
            if (Tavrin::Graphics::ITavrinRenderer* renderer = game->getRenderer()) {
                // No source rectangle: the whole texture.
                const Tavrin::Graphics::TvSpriteStateScope state(renderer->getSprite());
                // The destination is given by its corners, so the picture covers 246 by 246
                // pixels: 256 - 10 each way, not 256 by 256.
                renderer->getSprite()->draw(m_texture.get(), {10.0f, 10.0f, 256.0f, 256.0f}, nullptr);
            }
        });
    }
    return true;
}

} // namespace Fenmoor::Scene
