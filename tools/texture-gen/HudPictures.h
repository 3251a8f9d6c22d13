#pragma once

#include "tools/bmfont-gen/PngWriter.h"

#include <string>
#include <vector>

namespace Tavrin::Tools::TextureGen {

// The player layer's turn arrows, 260 x 240 on a clear ground, centred on the player's cell when
// the layer draws them at (270, 180) of the 800 x 600 screen.
// "hud-arrow8": eight arrows, one for each direction, shown while the player turns in place.
// "hud-arrow4": the four diagonal arrows, shown while only diagonal steps are taken.
constexpr uint32_t kArrowPictureWidth = 260;
constexpr uint32_t kArrowPictureHeight = 240;

const std::vector<std::string>& hudPictureNames();
// The picture of a name; false for a name that is not a HUD picture.
bool makeHudPicture(const std::string& name, BmfontGen::RgbaImage& image);

} // namespace Tavrin::Tools::TextureGen
