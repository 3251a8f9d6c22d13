/*
 * Loads a picture through a pooled stream reader into a texture, and reports on the debug output
 * when that yields nothing.
 */
#include "game/scene/DeveloperTexture.h"

#include "engine/system/DebugOutput.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor::Scene {

Tavrin::Graphics::TvTexturePtr loadDeveloperTexture(const std::u16string& path) {
    namespace Graphics = Tavrin::Graphics;
    CGameManager* game = CGameManager::getInstance();
    Graphics::ITavrinRenderer* renderer = game->getRenderer();
    std::shared_ptr<CPooledStreamReader> reader = game->getReaderPool().leaseStreamReader();
    Graphics::TvTexturePtr texture;
    // The tests run left to right, so the reader is opened only when a renderer exists and closed
    // only when it was opened.
    if (renderer != nullptr && reader && reader->open(path)) {
        const Graphics::TvResult result =
            renderer->getTextureManager()->createTexture(texture.put(), reader.get());
        reader->close();
        if (Graphics::tvFailed(result)) {
            texture.reset();
        }
    }
    // The missing renderer, the failed open and the failed decode all end here with an empty
    // texture.
    if (!texture) {
        Tavrin::Utility::debugPrint(u"Texture \"%s\" could not be loaded.\n", path);
    }
    return texture;
}

} // namespace Fenmoor::Scene
