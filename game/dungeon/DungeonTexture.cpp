/*
 * Turns one archive entry into a texture by passing a pooled reader to the renderer's texture
 * manager. Each failure along the way ends in an empty pointer, so callers have one result to
 * test.
 */
#include "game/dungeon/DungeonTexture.h"

#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor::Dungeon {

namespace Graphics = Tavrin::Graphics;

Graphics::TvTexturePtr loadDungeonTexture(const std::u16string& path) {
    if (!Tavrin::System::singleton<CGameManager>::exists()) {
        return {};
    }
    CGameManager* manager = CGameManager::getInstance();
    Graphics::ITavrinRenderer* renderer = manager->getRenderer();
    Graphics::ITavrinTextureManager* textures = renderer != nullptr ? renderer->getTextureManager() : nullptr;
    // A pooled reader belongs to this caller until its entry is closed or fails to open.
    CPooledStreamReader* reader = manager->getStreamReader();
    if (textures == nullptr || reader == nullptr || !reader->open(path)) {
        return {};
    }
    Graphics::TvTexturePtr texture;
    // A failed creation also empties the pointer, so no half-made texture is returned; the reader
    // is closed below in both cases.
    if (Graphics::tvFailed(textures->createTexture(texture.put(), reader))) {
        texture.reset();
    }
    reader->close();
    return texture;
}

} // namespace Fenmoor::Dungeon
