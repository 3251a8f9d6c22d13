#pragma once

#include "tools/bmfont-gen/FontBuilder.h"

#include <string>

namespace Tavrin::Tools::BmfontGen {

// The font as a C++ source that defines `const Tavrin::Graphics::TvDebugFace <symbol>` (see
// engine/graphics/DebugFont.h): the glyph records in the order of their characters and each
// page as PNG bytes. This is how the engine's developer text gets its face without any archive.
std::string encodeFaceSource(const BuiltFont& font, const std::string& symbol);

} // namespace Tavrin::Tools::BmfontGen
