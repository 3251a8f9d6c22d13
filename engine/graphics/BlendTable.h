#pragma once

#include "engine/graphics/GraphicsTypes.h"
#include "platform/graphics/Canvas.h"

#include <cstdint>

namespace Tavrin::Graphics {

// The one translation of the engine's blend-mode numbers (see TvTextureBlendModes for the
// table and its formulas).

// Texture blend mode -> how drawn pixels meet the target. Unknown numbers blend by alpha.
Platform::CanvasBlend canvasBlendFor(int32_t textureBlendMode);

// Diffuse blend mode and colour -> the factors each texel is multiplied by. Unknown numbers
// modulate.
struct TvTexelModulation {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const TvTexelModulation&) const = default;
};
TvTexelModulation texelModulationFor(int32_t diffuseBlendMode, const TvColor& diffuse);

} // namespace Tavrin::Graphics
