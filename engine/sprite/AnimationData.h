#pragma once

#include "engine/graphics/GraphicsTypes.h"
#include "engine/sprite/Archiver.h"

#include <cstdint>

namespace Tavrin::PellowLib {

// One step of an animation: a chip shown for a time, with its own colour, offset, scale,
// rotation and blend modes.
class TvAnimationData : public IO::Serialize::ITavrinArchiver {
public:
    TvAnimationData() = default;
    TvAnimationData(uint32_t chipIndex, float timeLength) : chipIndex(chipIndex), timeLength(timeLength) {}

    void setPriority(int32_t value) { priority = value; }
    void setTimeLength(float seconds) { timeLength = seconds; }
    void setTextureBlendMode(int32_t mode) { textureBlendMode = mode; }
    void setDiffuseBlendMode(int32_t mode) { diffuseBlendMode = mode; }
    void setDrawOffset(float x, float y) {
        drawOffsetX = x;
        drawOffsetY = y;
    }
    void setColor(float r, float g, float b, float a) { color = Graphics::TvColor{r, g, b, a}; }
    void setDrawScale(float x, float y) {
        drawScaleX = x;
        drawScaleY = y;
    }
    void setDrawRotationZ(float radians) { rotationZ = radians; }

    int32_t priority = 0; // set by scripts, added to the owner's drawing priority
    uint32_t chipIndex = 0;
    float timeLength = 0.0f; // seconds
    int32_t textureBlendMode = Graphics::TvTextureBlendModes::eAlphaBlend;
    int32_t diffuseBlendMode = Graphics::TvTextureBlendModes::eModulate;
    Graphics::TvColor color{1.0f, 1.0f, 1.0f, 1.0f};
    float drawOffsetX = 0.0f;
    float drawOffsetY = 0.0f;
    float drawScaleX = 1.0f; // about the centre of the chip's rectangle
    float drawScaleY = 1.0f;
    float rotationZ = 0.0f; // radians
};

} // namespace Tavrin::PellowLib
