#pragma once

#include "engine/graphics/TavrinGraphics.h"

#include <string>

namespace Fenmoor::Dungeon {

// A picture of the data archives as a texture of the game's renderer, made through the game
// manager's archive readers and the renderer's texture manager. Empty when there is no game
// manager or renderer, the entry is missing or it cannot be decoded.
Tavrin::Graphics::TvTexturePtr loadDungeonTexture(const std::u16string& path);

} // namespace Fenmoor::Dungeon
