#pragma once

#include "engine/graphics/RendererCore.h"
#include "engine/graphics/TavrinGraphics.h"

#include <memory>

namespace Tavrin::Graphics {

// Where one textured draw lands: the texel rectangle, the destination and the mirroring,
// after the source has been cut to the texture. False when nothing is to be drawn.
bool mapTexturedQuad(int textureWidth, int textureHeight, const TvRectangle& dst, const TvRectangle* src,
                     Platform::CanvasCopy& out);

// The sprite batch of the software renderer. Draws go straight to the canvas, so `flush`
// and the outermost `end` only finish queued canvas work.
class TvSoftwareSprite final : public ITavrinSprite {
public:
    explicit TvSoftwareSprite(std::shared_ptr<TvRendererCore> core);

    TvResult begin() override;
    TvResult end() override;
    int32_t getBeginCount() const override;
    void flush() override;
    void lockBatch() override;
    void unlockBatch() override;
    void setTextureBlendMode(int32_t mode) override;
    int32_t getTextureBlendMode() const override;
    void setDiffuseBlendMode(int32_t mode) override;
    int32_t getDiffuseBlendMode() const override;
    void setDiffuseColor(const TvColor& color) override;
    void getDiffuseColor(TvColor& color) const override;
    TvSpriteState getState() const override;
    void setState(const TvSpriteState& state) override;
    TvResult drawFill(const TvColor& color, const TvRectangle& rect) override;
    TvResult draw(ITavrinTexture* texture, const TvRectangle& dst, const TvRectangle* src) override;
    TvResult drawCenterRotationZ(ITavrinTexture* texture, const TvRectangle& dst, const TvRectangle* src,
                                 float angle) override;
    TvResult renderSprite(ITavrinTexture* texture, float x, float y, float srcLeft, float srcTop,
                          float srcRight, float srcBottom, float scaleX, float scaleY, float angle, float z,
                          uint32_t argb) override;

    // Device reset: the batch is closed.
    void resetBatch();

private:
    // Draws with the sprite's diffuse colour, or with `diffuseOverride` when given.
    TvResult drawQuad(ITavrinTexture* texture, const TvRectangle& dst, const TvRectangle* src, float angle,
                      const TvColor* diffuseOverride);

    std::shared_ptr<TvRendererCore> m_core;
    int32_t m_beginCount = 0;
    TvSpriteState m_state;
};

} // namespace Tavrin::Graphics
