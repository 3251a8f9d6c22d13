#pragma once

#include "tools/bmfont-gen/PngWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Tools::TextureGen {

// The pictures of the demo landforms: one 48-pixel map cell each, the cell the landform's
// "setup.lua" cuts from the top-left corner.
constexpr uint32_t kLandformCellSize = 48;

// "landform-stairs".
const std::vector<std::string>& landformPictureNames();
// The picture of a name; false for a name that is not a landform picture.
bool makeLandformPicture(const std::string& name, BmfontGen::RgbaImage& image);

} // namespace Tavrin::Tools::TextureGen
