#pragma once

#include "tools/bmfont-gen/PngWriter.h"

#include <string>
#include <vector>

namespace Tavrin::Tools::TextureGen {

// The pictures of the screens before the title.
//
// "suggestion": the suggestion screen, 800 x 600: a night sky over a moor, a framed panel in
// the middle and, below it, a dark band where the screen's animated strip is drawn.
// "title": the title sheet, 1024 x 1024. Its upper left 800 x 600 is the title screen's
// picture, laid over the title movie (the lantern mark, the name band from y 214 to 266 and
// the menu panel from 262, 332 to 538, 578; clear elsewhere). Its strip is a 4 x 4 grid of 256 x 32 cells
// from y 766, read row by row: sixteen frames of a gleam running along a bar of eight gems; the rest of the
// sheet is left clear.
// "worldmap": the world map, 800 x 600: the village on the left, the path across the moor and
// the cave in the hills on the right (its mouth around 670, 440).
// "prologue": the prologue's backdrop, 800 x 600: a room at night, the hearth and a window.
constexpr uint32_t kStripCellWidth = 256;
constexpr uint32_t kStripCellHeight = 32;
constexpr uint32_t kStripTop = 766;

const std::vector<std::string>& menuPictureNames();
// The picture of a name; false for a name that is not a menu picture.
bool makeMenuPicture(const std::string& name, BmfontGen::RgbaImage& image);

} // namespace Tavrin::Tools::TextureGen
