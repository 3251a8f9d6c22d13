#pragma once

#include "engine/graphics/TavrinGraphics.h"

#include <string>

namespace Fenmoor::Scene {

// A picture of the data archives made into a texture by the game manager's renderer; empty
// (and named on the debug output) when the file or the renderer is missing or the picture
// does not decode.
Tavrin::Graphics::TvTexturePtr loadDeveloperTexture(const std::u16string& path);

} // namespace Fenmoor::Scene
