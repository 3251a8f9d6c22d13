/*
 * Maps a texture blend mode to a canvas blend, and a diffuse blend mode with its colour to four
 * byte factors, with a fallback for numbers outside the table.
 */
#include "engine/graphics/BlendTable.h"

namespace Tavrin::Graphics {

Platform::CanvasBlend canvasBlendFor(int32_t textureBlendMode) {
    using Platform::CanvasBlend;
    switch (textureBlendMode) {
    case TvTextureBlendModes::eNone:
        return CanvasBlend::None;
    case TvTextureBlendModes::eModulate:
        return CanvasBlend::Modulate;
    case TvTextureBlendModes::eAlphaBlend:
        return CanvasBlend::Blend;
    case TvTextureBlendModes::eAdd:
        return CanvasBlend::Add;
    case TvTextureBlendModes::eMultiply:
        return CanvasBlend::Multiply;
    default:
        return CanvasBlend::Blend;
    }
}

TvTexelModulation texelModulationFor(int32_t diffuseBlendMode, const TvColor& diffuse) {
    if (diffuseBlendMode == TvTextureBlendModes::eNone) {
        return {};
    }
    // Each component as packColor makes it its byte.
    const uint32_t argb = packColor(diffuse);
    const auto byte = [argb](int shift) { return static_cast<uint8_t>(argb >> shift); };
    // Only the colour's alpha counts here: a diffuse of (1, 0, 0, 0.5) packs to 0x80FF0000 and
    // gives {255, 255, 255, 128}, while the return below would give {255, 0, 0, 128}.
    if (diffuseBlendMode == TvTextureBlendModes::eAlphaBlend) {
        return {255, 255, 255, byte(24)};
    }
    return {byte(16), byte(8), byte(0), byte(24)};
}

} // namespace Tavrin::Graphics
