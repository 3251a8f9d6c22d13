#pragma once

#include "tools/bmfont-gen/PngWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Tools::TextureGen {

// The effect animations the conditions cut into steps: a square sheet of square cells, filled
// row by row from the top left, one animation step per cell; the cells after the last step
// stay clear.
struct EffectSheetLayout {
    const char* name;
    uint32_t size;
    uint32_t cell;
    uint32_t frames;
};

// "effect-armor" (the guardian armour over its wearer, 52 steps) and "effect-aura-killing" (the
// aura of a deadly blow, 60 steps); both 1024 wide in cells of 128.
const std::vector<EffectSheetLayout>& effectSheetLayouts();
const std::vector<std::string>& effectPictureNames();
// The picture of a name; false for a name that is not an effect picture.
bool makeEffectPicture(const std::string& name, BmfontGen::RgbaImage& image);

} // namespace Tavrin::Tools::TextureGen
