#pragma once

#include "tools/bmfont-gen/PngWriter.h"

#include <string>
#include <vector>

namespace Tavrin::Tools::TextureGen {

// The pictures of the developer test scenes:
//   "adv-test00"   800 x 600, a dusk landscape with a sun at the left and a signpost pointing
//                  right, so a mirrored drawing shows at once ("ADV/test00.png");
//   "adv-test01"   436 x 600, a standing figure on a plain backdrop ("ADV/test01.png");
//   "walker"       512 x 512, 128-pixel cells of a walking figure: a row per direction (up,
//                  right, down, left), four walk phases per row ("sample/tomla.png");
//   "walker-dark"  the same figure in darker clothes ("sample/tomla_d.png");
//   "test-card"    256 x 256, a test card of coloured bars and a grid ("sample/256x256.bmp").
const std::vector<std::string>& developerPictureNames();

// False for a name not listed above.
bool makeDeveloperPicture(const std::string& name, BmfontGen::RgbaImage& image);

} // namespace Tavrin::Tools::TextureGen
