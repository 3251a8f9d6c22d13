#pragma once

#include "tools/bmfont-gen/PngWriter.h"

#include <string>
#include <vector>

namespace Tavrin::Tools::TextureGen {

// The pictures of the demo items and the icons of the demo signs.
//
// An item picture is one 48-pixel map cell, the cell the item library
// (Script/Lib/Item/Utility.lua) cuts from the top-left corner of the picture. The holder's
// picture "item-hollow" is 128 x 128 with the pot in that cell and the rest left clear.
// A sign icon is 40 x 40, the size of the general window's icons.
constexpr uint32_t kItemCellSize = 48;
constexpr uint32_t kHolderPictureSize = 128;
constexpr uint32_t kSignIconSize = 40;
// The general window's item icon of a kind is the 40 x 40 middle of the kind's item picture,
// 4 pixels in from its corner; the drawings of the item pictures keep inside it.
constexpr uint32_t kItemIconSize = 40;
constexpr uint32_t kItemIconInset = 4;

// "item-weapon", "item-shield", "item-amulet", "item-amulet-plain", "item-cake", "item-drug",
// "item-failure", "item-hollow", "item-herb-red", "item-herb-yellow", "item-powder",
// "item-keepsake", then "sign-018", "sign-057", "sign-059", "sign-068", "sign-103", "sign-104",
// "sign-116", "sign-122", "sign-126", "sign-165".
const std::vector<std::string>& itemPictureNames();
// The picture of a name; false for a name that is not an item picture or sign icon. Besides
// the names above, "icon-material" is the picture of the material kind's icon, which no item
// lies on the floor with.
bool makeItemPicture(const std::string& name, BmfontGen::RgbaImage& image);

} // namespace Tavrin::Tools::TextureGen
