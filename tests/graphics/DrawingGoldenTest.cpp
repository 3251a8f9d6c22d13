#include "engine/graphics/DXFont.h"
#include "engine/graphics/DXSprite.h"
#include "engine/graphics/ScreenEffect.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/GoldenImage.h"

namespace Tavrin::Test {
namespace {

using namespace Graphics;

constexpr uint32_t kBackground = 0xFF303030u;

class DrawingGolden : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_EQ(renderer->clear(TvClearFlags::eTarget | TvClearFlags::eStencil, kBackground, 1.0f, 0),
                  kTvOk);
        ASSERT_EQ(sprite()->begin(), kTvOk);
    }
    ::testing::AssertionResult matches(const std::string& name) {
        EXPECT_EQ(sprite()->end(), kTvOk);
        return matchesGolden(backBuffer(), name);
    }
};

TEST_F(DrawingGolden, TexturedQuads) {
    TvTexturePtr quadrants = makeQuadrants();
    ASSERT_EQ(sprite()->draw(quadrants.get(), {4, 4, 20, 20}, nullptr), kTvOk);
    ASSERT_EQ(sprite()->draw(quadrants.get(), {24, 4, 56, 36}, nullptr), kTvOk); // stretched twice
    TvRectangle rightHalf{8, 0, 16, 16};
    ASSERT_EQ(sprite()->draw(quadrants.get(), {4, 40, 20, 56}, &rightHalf), kTvOk);
    // A source reaching past the texture is cut and the destination shrunk with it.
    TvRectangle pastTheEdge{8, 8, 24, 24};
    ASSERT_EQ(sprite()->draw(quadrants.get(), {32, 40, 48, 56}, &pastTheEdge), kTvOk);
    EXPECT_TRUE(matches("textured"));
}

TEST_F(DrawingGolden, MirroredQuads) {
    TvTexturePtr quadrants = makeQuadrants();
    TvRectangle mirroredH{16, 0, 0, 16};
    TvRectangle mirroredV{0, 16, 16, 0};
    ASSERT_EQ(sprite()->drawTexture(quadrants.get(), {4, 4, 20, 20}, &mirroredH), kTvOk);
    ASSERT_EQ(sprite()->drawTexture(quadrants.get(), {24, 4, 40, 20}, &mirroredV), kTvOk);
    // A destination given right to left mirrors too; both together cancel out.
    ASSERT_EQ(sprite()->drawTexture(quadrants.get(), {60, 4, 44, 20}), kTvOk);
    ASSERT_EQ(sprite()->drawTexture(quadrants.get(), {20, 24, 4, 40}, &mirroredH), kTvOk);
    EXPECT_TRUE(matches("mirrored"));
}

TEST_F(DrawingGolden, RotatedQuads) {
    TvTexturePtr quadrants = makeQuadrants();
    ASSERT_EQ(sprite()->drawCenterRotationZ(quadrants.get(), {8, 8, 40, 40}, nullptr, 0.5235988f), kTvOk);
    ASSERT_EQ(sprite()->drawCenterRotationZ(quadrants.get(), {44, 4, 60, 20}, nullptr, 3.1415927f), kTvOk);
    // The one-call sprite: scaled 1.5 times, rotated a quarter turn, tinted half green.
    ASSERT_EQ(sprite()->renderSprite(quadrants.get(), 36, 36, 0, 0, 0, 0, 1.5f, 1.5f, 1.5707964f, 0.0f,
                                     0xFF80FF80u),
              kTvOk);
    EXPECT_TRUE(matches("rotated"));
}

TEST_F(DrawingGolden, EveryBlendMode) {
    // Background stripes so each mode shows what it does with what lies underneath.
    sprite()->drawFill({1.0f, 1.0f, 0.0f, 1.0f}, {0, 0, 64, 16});
    sprite()->drawFill({0.0f, 0.5f, 1.0f, 1.0f}, {0, 16, 64, 32});
    // Half-transparent orange fading to opaque across the texture.
    TvTexturePtr orange =
        makeTexture(8, 32, [](uint32_t, uint32_t y) { return ((y * 8 + 7) << 24) | 0xFF8000u; });
    for (int32_t mode = 0; mode <= 5; ++mode) { // 5: an unknown number blends by alpha
        sprite()->setTextureBlendMode(mode);
        const float left = 2.0f + static_cast<float>(mode) * 10.0f;
        ASSERT_EQ(sprite()->draw(orange.get(), {left, 0, left + 8, 32}, nullptr), kTvOk);
    }
    // The diffuse blend modes with a half-transparent cyan-ish colour, over the yellow stripe.
    sprite()->setTextureBlendMode(TvTextureBlendModes::eAlphaBlend);
    sprite()->setDiffuseColor({0.25f, 1.0f, 1.0f, 0.5f});
    TvTexturePtr white = makeTexture(8, 8, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    for (int32_t mode = 0; mode <= 3; ++mode) { // 3 acts as modulate
        sprite()->setDiffuseBlendMode(mode);
        const float left = 2.0f + static_cast<float>(mode) * 10.0f;
        ASSERT_EQ(sprite()->draw(white.get(), {left, 40, left + 8, 48}, nullptr), kTvOk);
        ASSERT_EQ(sprite()->draw(orange.get(), {left, 50, left + 8, 62}, nullptr), kTvOk);
    }
    EXPECT_TRUE(matches("blended"));
}

TEST_F(DrawingGolden, FilledQuads) {
    ASSERT_EQ(sprite()->drawFill({1.0f, 0.0f, 0.0f, 1.0f}, {4, 4, 36, 36}), kTvOk);
    ASSERT_EQ(sprite()->drawFill({0.0f, 0.0f, 1.0f, 0.5f}, {20, 20, 52, 52}), kTvOk);
    // Corners given in any order fill the same rectangle; the blend modes do not apply.
    sprite()->setTextureBlendMode(TvTextureBlendModes::eAdd);
    ASSERT_EQ(sprite()->drawFill({0.0f, 1.0f, 0.0f, 0.75f}, {60, 60, 40, 44}), kTvOk);
    EXPECT_TRUE(matches("filled"));
}

TEST_F(DrawingGolden, FadeAtHalf) {
    TvTexturePtr quadrants = makeQuadrants();
    sprite()->draw(quadrants.get(), {0, 0, 64, 64}, nullptr);
    TvFadeScreenEffect fade(TvFadeScreenEffect::eFadeOut, 1.0f, 0.0f, false);
    fade.setColor(0.0f, 0.0f, 0.5f);
    fade.update(renderer, 0.5f);
    ASSERT_FLOAT_EQ(fade.getAlpha(), 0.5f);
    fade.draw(renderer);
    EXPECT_TRUE(matches("fade_half"));
}

TEST_F(DrawingGolden, RenderTargetDrawnBack) {
    TvTexturePtr target;
    ASSERT_EQ(textures()->createRenderTarget(target.put(), 32, 32, TvTextureFormats::eA8R8G8B8), kTvOk);
    ASSERT_EQ(renderer->setRenderTarget(target.get()), kTvOk);
    EXPECT_EQ(renderer->getRenderTarget(), target.get());
    TvViewport viewport;
    ASSERT_EQ(renderer->getGraphicsDevice()->getViewport(viewport), kTvOk);
    EXPECT_EQ(viewport.width, 32u);
    TvTexturePtr quadrants = makeQuadrants();
    sprite()->draw(quadrants.get(), {0, 0, 16, 16}, nullptr);
    sprite()->drawFill({1.0f, 1.0f, 1.0f, 0.5f}, {16, 16, 32, 32});
    ASSERT_EQ(renderer->setRenderTarget(nullptr), kTvOk);
    EXPECT_EQ(renderer->getRenderTarget(), nullptr);
    sprite()->draw(target.get(), {8, 8, 56, 56}, nullptr);
    EXPECT_TRUE(matches("render_target"));
}

TEST_F(DrawingGolden, ScreenCopy) {
    TvTexturePtr quadrants = makeQuadrants();
    sprite()->draw(quadrants.get(), {0, 0, 64, 64}, nullptr);
    sprite()->drawFill({0.0f, 0.0f, 0.0f, 1.0f}, {24, 24, 40, 40});
    TvTexturePtr capture;
    ASSERT_EQ(textures()->createDynamicTexture(capture.put(), 32, 32), kTvOk);
    ASSERT_EQ(textures()->copyScreenToTexture(capture.get()), kTvOk);
    renderer->clear(TvClearFlags::eTarget, kBackground, 1.0f, 0);
    sprite()->draw(capture.get(), {0, 0, 32, 32}, nullptr);
    sprite()->draw(capture.get(), {32, 32, 64, 64}, nullptr);
    EXPECT_TRUE(matches("screen_copy"));
}

TEST_F(DrawingGolden, DebugText) {
    TvDXSprite dxSprite;
    ASSERT_TRUE(dxSprite.create(renderer->getGraphicsDevice()));
    TvDXFont font;
    TvDXFontDesc small;
    small.height = 12;
    ASSERT_TRUE(font.create(&dxSprite, &small));
    ASSERT_TRUE(dxSprite.begin());
    EXPECT_TRUE(font.drawText(1, 1, u"Tv 0.9 あ\n{ok}", 0xFFFFFFFFu));
    EXPECT_TRUE(font.drawFormat(36, 16, 0xFFFFFF00u, u"%d%%", 42));
    TvDXFont large; // the default 16 pixels
    ASSERT_TRUE(large.create(&dxSprite));
    // A kanji and the developer menus' arrow draw as themselves; a character the face lacks
    // (a private-use one) leaves a gap of one em before the "x".
    EXPECT_TRUE(large.drawText(1, 36, u"集⇒\uE000x", 0xFF80C0FFu));
    EXPECT_TRUE(dxSprite.end());
    EXPECT_TRUE(matches("debug_text"));
}

} // namespace
} // namespace Tavrin::Test
