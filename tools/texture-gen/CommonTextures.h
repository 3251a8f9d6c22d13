#pragma once

#include "tools/bmfont-gen/PngWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Tools::TextureGen {

// The general window's frame atlas, 192 x 192: a 3 x 3 grid of 64-pixel cells (corners,
// edges and the centre of a nine-slice window). Style 1 is the second frame. The corner and
// edge cells are clear beyond kFrameBand pixels from the outside, since the border is drawn
// over the window's content.
constexpr uint32_t kFrameBand = 16;
BmfontGen::RgbaImage makeWindowFrame(int style);
// The icon sheet, 512 x 256: 64-pixel cells with a 40 x 40 icon (20 x 40 for the equipped and
// blessed marks) at each cell's top-left corner, in the places the general window names.
BmfontGen::RgbaImage makeIconSheet();
// The condition sheet (common texture 3), 256 x 320: five rows of four 64-pixel frames, one
// row per condition effect the actors show over their heads, in this order: confusion,
// drunkenness, blindness, hallucination, rage. The actor animation library
// (Script/Lib/Actor/Animation.lua) cuts it by this layout.
constexpr uint32_t kConditionFrameSize = 64;
constexpr uint32_t kConditionFrameCount = 4;
constexpr uint32_t kConditionRowCount = 5;
BmfontGen::RgbaImage makeConditionSheet();
// The picture every item shows while the player hallucinates, 64 x 64.
BmfontGen::RgbaImage makeIllusionItem();
// The record notice's popup window, 400 x 1024: sixteen 400 x 64 frames, top to bottom, in
// which a gleam runs across the window; the last frame is the window at rest.
BmfontGen::RgbaImage makePopupWindow();

// The names the generator knows, in order (the shared textures, then the actor sheets of
// ActorSheets.h, the item pictures and sign icons of ItemPictures.h and the menu pictures of
// MenuPictures.h), and the image of a name (false for an unknown one).
const std::vector<std::string>& textureNames();
bool makeTexture(const std::string& name, BmfontGen::RgbaImage& image);

} // namespace Tavrin::Tools::TextureGen
