/*
 * Stands in for a sprite batch and turns drawing calls into a list that a test can inspect in
 * order. The setters only store the current colour and blend modes, and each drawing call copies
 * them into its entry, so later changes do not alter calls already recorded. Drawing is recorded
 * whether or not a begin is open.
 */
#pragma once

#include "engine/graphics/TavrinGraphics.h"

#include <optional>
#include <vector>

namespace Tavrin::Test {

// A sprite batch that draws nothing and records every drawing call with the state it was made
// in: the texture, the rectangles, the rotation, the diffuse colour and the blend modes.
class RecordingSprite final : public Graphics::ITavrinSprite {
public:
    enum class Kind { Draw, DrawRotated, Fill, RenderSprite };
    // The texture pointer is kept as passed and not owned, so it may dangle once the texture is
    // released; comparing it with a live texture's pointer is the use it suits.
    struct Call {
        Kind kind;
        Graphics::ITavrinTexture* texture = nullptr;
        Graphics::TvRectangle destination;
        std::optional<Graphics::TvRectangle> source;
        float angle = 0.0f;
        Graphics::TvColor diffuse;
        int32_t textureBlendMode = 0;
        int32_t diffuseBlendMode = 0;
    };

    std::vector<Call> calls;
    int flushes = 0;

    Graphics::TvResult begin() override {
        ++m_beginCount;
        return Graphics::kTvOk;
    }
    // Begins nest, and each end closes one; an end without a matching begin fails and leaves the
    // count at 0.
    Graphics::TvResult end() override {
        if (m_beginCount == 0) {
            return Graphics::kTvFail;
        }
        --m_beginCount;
        return Graphics::kTvOk;
    }
    int32_t getBeginCount() const override { return m_beginCount; }
    void flush() override { ++flushes; }
    void setTextureBlendMode(int32_t mode) override { m_textureBlendMode = mode; }
    int32_t getTextureBlendMode() const override { return m_textureBlendMode; }
    void setDiffuseBlendMode(int32_t mode) override { m_diffuseBlendMode = mode; }
    int32_t getDiffuseBlendMode() const override { return m_diffuseBlendMode; }
    void setDiffuseColor(const Graphics::TvColor& color) override { m_diffuse = color; }
    void getDiffuseColor(Graphics::TvColor& color) const override { color = m_diffuse; }

    // The fill's own colour replaces the batch's diffuse colour in the entry only; the current
    // diffuse colour stays as it was set.
    Graphics::TvResult drawFill(const Graphics::TvColor& color, const Graphics::TvRectangle& rect) override {
        Call call = record(Kind::Fill, nullptr, rect, nullptr, 0.0f);
        call.diffuse = color;
        calls.back() = call;
        return Graphics::kTvOk;
    }
    Graphics::TvResult draw(Graphics::ITavrinTexture* texture, const Graphics::TvRectangle& dst,
                            const Graphics::TvRectangle* src) override {
        record(Kind::Draw, texture, dst, src, 0.0f);
        return Graphics::kTvOk;
    }
    Graphics::TvResult drawCenterRotationZ(Graphics::ITavrinTexture* texture,
                                           const Graphics::TvRectangle& dst, const Graphics::TvRectangle* src,
                                           float angle) override {
        record(Kind::DrawRotated, texture, dst, src, angle);
        return Graphics::kTvOk;
    }
    Graphics::TvResult renderSprite(Graphics::ITavrinTexture* texture, float x, float y, float srcLeft,
                                    float srcTop, float srcRight, float srcBottom, float scaleX, float scaleY,
                                    float angle, float, uint32_t argb) override {
        // The source edges give the unscaled size, so the destination is worked out from them: x =
        // 10 with source edges 0 and 32 and scaleX = 2 gives a right edge of 10 + 32 * 2 = 74. The
        // unnamed float is not recorded.
        const Graphics::TvRectangle src{srcLeft, srcTop, srcRight, srcBottom};
        const Graphics::TvRectangle dst{x, y, x + (srcRight - srcLeft) * scaleX,
                                        y + (srcBottom - srcTop) * scaleY};
        record(Kind::RenderSprite, texture, dst, &src, angle).diffuse = Graphics::unpackColor(argb);
        return Graphics::kTvOk;
    }

private:
    // Adds an entry holding the current state and returns a reference to it, so a caller can
    // correct a field afterwards. The reference holds only until the next call is recorded, as
    // growing the vector may move its entries.
    Call& record(Kind kind, Graphics::ITavrinTexture* texture, const Graphics::TvRectangle& dst,
                 const Graphics::TvRectangle* src, float angle) {
        Call call;
        call.kind = kind;
        call.texture = texture;
        call.destination = dst;
        // A null source leaves the optional empty, which keeps "no rectangle given" distinct from
        // a rectangle of zeros.
        if (src != nullptr) {
            call.source = *src;
        }
        call.angle = angle;
        call.diffuse = m_diffuse;
        call.textureBlendMode = m_textureBlendMode;
        call.diffuseBlendMode = m_diffuseBlendMode;
        calls.push_back(call);
        return calls.back();
    }

    int32_t m_beginCount = 0;
    int32_t m_textureBlendMode = Graphics::TvTextureBlendModes::eAlphaBlend;
    int32_t m_diffuseBlendMode = Graphics::TvTextureBlendModes::eModulate;
    Graphics::TvColor m_diffuse;
};

} // namespace Tavrin::Test
