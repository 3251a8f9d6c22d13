#include "engine/graphics/BlendTable.h"

namespace Tavrin::Graphics {

namespace {
uint8_t toByte(float component) {
    return static_cast<uint8_t>(packColor(TvColor{0, 0, component, 0}) & 0xFF);
}
} // namespace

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
    switch (diffuseBlendMode) {
    case TvTextureBlendModes::eNone:
        return {};
    case TvTextureBlendModes::eAlphaBlend:
        return {255, 255, 255, toByte(diffuse.a)};
    default:
        return {toByte(diffuse.r), toByte(diffuse.g), toByte(diffuse.b), toByte(diffuse.a)};
    }
}

} // namespace Tavrin::Graphics
