#pragma once

#include "tools/bmfont-gen/PngWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Tools::ChipGen {

// The cell size every demo chip is drawn for.
constexpr uint32_t kChipCellSize = 96;

// Floor tiles, 4 x 2 cells: eight stone variants a floor layer picks by column and row.
BmfontGen::RgbaImage makeFloorChips();
// Wall pieces, 4 x 4 cells in the edge layout the map renderer cuts: each cell row holds the
// top strip (pieces 0-7, S/2 wide, 0.28125 S high) over the bottom strip (pieces 8-15,
// 0.71875 S high). Every row holds the same pieces: the renderer takes the left quarters of
// its third layer two rows lower and the right quarters of its fourth layer three rows lower.
BmfontGen::RgbaImage makeWallChips();
// Water pieces, 4 x 4 cells: two pairs of rows in the water edge layout (top strip 0.71875 S,
// bottom strip 0.28125 S; pieces 3 and 11 from the first cell of the pair's second row). The
// first pair serves the right quarters, the second the left ones, as the renderer cuts a water
// layer that is the map's third (index 2): each piece is edged with shore on the sides of its
// quarter that meet the ground, and pieces 1 and 9 are the only ones that differ between the
// pairs. For animation frame 0, 1 or 2: the ripples move from frame to frame and continue from
// quarter to quarter and cell to cell.
BmfontGen::RgbaImage makeWaterChips(int frame);
// The colour (0xRRGGBB) every water piece holds away from the shore at a place (cx, cy) of its
// cell, in pixels from the cell's top-left corner (pixel centres at halves), in animation frame
// 0, 1 or 2.
uint32_t openWaterColor(float cx, float cy, int frame);
// A lamp on a wall and its light, in four pieces of a cell each, for an additive layer.
BmfontGen::RgbaImage makeGlowChip();
// The minimap tiles, seven 10 x 10 tiles in a row: an explored cell, then the symbols 1-6
// (player, other actor, enemy, item, item of type 12, marked item).
constexpr uint32_t kMiniMapTileSize = 10;
constexpr uint32_t kMiniMapTileCount = 7;
BmfontGen::RgbaImage makeMiniMapTiles();
// The darkness picture, 900 x 700, cut into nine slices: dark with alpha everywhere except
// the 100 x 100 hole at (400, 300), which is clear; the dark rises softly away from the hole.
constexpr uint32_t kShadowWidth = 900;
constexpr uint32_t kShadowHeight = 700;
BmfontGen::RgbaImage makeShadow();

// The names the generator knows and the image of a name (false for an unknown one).
const std::vector<std::string>& chipPictureNames();
bool makeChipPicture(const std::string& name, BmfontGen::RgbaImage& image);

} // namespace Tavrin::Tools::ChipGen
