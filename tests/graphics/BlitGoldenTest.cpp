#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/GoldenImage.h"

namespace Tavrin::Test {
namespace {

using namespace Graphics;

// Every kind of textured draw the renderer has a fast path for, each pinned by a golden picture:
// opaque copies, modulated blends in every mode, nearest and linear stretches, and rotations.
// Draws sit at fractional places and run over the target's edges on purpose.
class BlitGolden : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_EQ(renderer->clear(TvClearFlags::eTarget, 0xFF303030u, 1.0f, 0), kTvOk);
        ASSERT_EQ(sprite()->begin(), kTvOk);
        // Stripes underneath, so every blend shows what it does with what it meets.
        sprite()->drawFill({1.0f, 0.8f, 0.1f, 1.0f}, {0, 0, 64, 21});
        sprite()->drawFill({0.1f, 0.4f, 0.9f, 1.0f}, {0, 21, 64, 43});
    }
    ::testing::AssertionResult matches(const std::string& name) {
        EXPECT_EQ(sprite()->end(), kTvOk);
        return matchesGolden(backBuffer(), name);
    }

    // Colour and alpha both vary across it; the corner texel is marked.
    TvTexturePtr makeGradient(uint32_t width, uint32_t height) {
        return makeTexture(width, height, [=](uint32_t x, uint32_t y) -> uint32_t {
            if (x == 0 && y == 0) {
                return 0xFF000000u;
            }
            const uint32_t a = 40 + (x * 215) / (width - 1 ? width - 1 : 1);
            const uint32_t r = (y * 255) / (height - 1 ? height - 1 : 1);
            const uint32_t g = 255 - (x * 13 + y * 7) % 256;
            const uint32_t b = (x * 37 + y * 11) % 256;
            return (a << 24) | (r << 16) | (g << 8) | b;
        });
    }

    // Opaque everywhere, with a pattern that tells every texel's place apart.
    TvTexturePtr makeOpaqueTiles(uint32_t width, uint32_t height) {
        return makeTexture(width, height, [](uint32_t x, uint32_t y) -> uint32_t {
            return 0xFF000000u | ((x * 23 + 40) % 256 << 16) | ((y * 29 + 10) % 256 << 8) |
                   ((x ^ y) * 9 % 256);
        });
    }
};

TEST_F(BlitGolden, OpaqueCopies) {
    TvTexturePtr atlas = makeOpaqueTiles(24, 24);
    // A floor of tiles from an atlas, one column and one row cut by the target's edges.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            const float x = -5.0f + static_cast<float>(column) * 15.0f;
            const float y = -3.0f + static_cast<float>(row) * 15.0f;
            TvRectangle src{static_cast<float>((row + column) % 3) * 8.0f, static_cast<float>(row % 2) * 8.0f,
                            0, 0};
            src.right = src.left + 15.0f;
            src.bottom = src.top + 15.0f;
            ASSERT_EQ(sprite()->draw(atlas.get(), {x, y, x + 15, y + 15}, &src), kTvOk);
        }
    }
    // At half-pixel places, mirrored, and with a colour tint but full alpha.
    TvRectangle mirrored{16, 0, 0, 16};
    ASSERT_EQ(sprite()->draw(atlas.get(), {20.5f, 20.5f, 36.5f, 36.5f}, &mirrored), kTvOk);
    sprite()->setDiffuseColor({0.5f, 1.0f, 0.75f, 1.0f});
    ASSERT_EQ(sprite()->draw(atlas.get(), {40.4f, 40.6f, 64.4f, 64.6f}, nullptr), kTvOk);
    EXPECT_TRUE(matches("blit_opaque"));
}

TEST_F(BlitGolden, ModulatedBlendsOnTheScreen) {
    TvTexturePtr gradient = makeGradient(11, 9); // odd sizes
    const TvColor tints[] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.25f, 1.0f}, {0.8f, 1.0f, 0.6f, 0.45f}};
    for (int32_t mode = 0; mode <= 4; ++mode) {
        sprite()->setTextureBlendMode(mode);
        for (int tint = 0; tint < 3; ++tint) {
            sprite()->setDiffuseColor(tints[tint]);
            const float x = 1.0f + static_cast<float>(mode) * 12.5f;
            const float y = 1.0f + static_cast<float>(tint) * 14.0f + (tint == 2 ? 14.0f : 0.0f);
            ASSERT_EQ(sprite()->draw(gradient.get(), {x, y, x + 11, y + 9}, nullptr), kTvOk);
        }
    }
    // Alpha only: the diffuse alpha-blend mode ignores the colour.
    sprite()->setTextureBlendMode(TvTextureBlendModes::eAlphaBlend);
    sprite()->setDiffuseBlendMode(TvTextureBlendModes::eAlphaBlend);
    sprite()->setDiffuseColor({0.0f, 0.0f, 0.0f, 0.6f});
    ASSERT_EQ(sprite()->draw(gradient.get(), {55, 50, 66, 59}, nullptr), kTvOk);
    EXPECT_TRUE(matches("blit_modulated"));
}

TEST_F(BlitGolden, ModulatedBlendsIntoATranslucentTarget) {
    // A target keeps its alpha, so this pins what each mode leaves there too.
    TvTexturePtr target;
    ASSERT_EQ(textures()->createRenderTarget(target.put(), 64, 64, TvTextureFormats::eA8R8G8B8), kTvOk);
    ASSERT_EQ(renderer->setRenderTarget(target.get()), kTvOk);
    sprite()->drawFill({0.2f, 0.9f, 0.5f, 0.7f}, {0, 0, 64, 32});
    sprite()->drawFill({0.9f, 0.1f, 0.6f, 0.25f}, {0, 32, 64, 64});
    TvTexturePtr gradient = makeGradient(13, 7);
    for (int32_t mode = 0; mode <= 4; ++mode) {
        sprite()->setTextureBlendMode(mode);
        const float x = static_cast<float>(mode) * 13.0f - 1.0f;
        sprite()->setDiffuseColor({1.0f, 1.0f, 1.0f, 1.0f});
        ASSERT_EQ(sprite()->draw(gradient.get(), {x, 12, x + 13, 19}, nullptr), kTvOk);
        sprite()->setDiffuseColor({0.7f, 0.3f, 1.0f, 0.55f});
        ASSERT_EQ(sprite()->draw(gradient.get(), {x, 28, x + 13, 35}, nullptr), kTvOk);
        ASSERT_EQ(sprite()->draw(gradient.get(), {x, 44, x + 13, 51}, nullptr), kTvOk);
    }
    EXPECT_EQ(sprite()->end(), kTvOk);
    Platform::Frame frame;
    frame.width = 64;
    frame.height = 64;
    ASSERT_EQ(target->readPixels(frame.argb), kTvOk);
    ASSERT_EQ(renderer->setRenderTarget(nullptr), kTvOk);
    EXPECT_TRUE(matchesGolden(frame, "blit_modulated_target"));
}

TEST_F(BlitGolden, NearestStretches) {
    TvTexturePtr gradient = makeGradient(10, 10);
    TvTexturePtr tiles = makeOpaqueTiles(12, 12);
    const struct {
        TvRectangle dst;
        int32_t mode;
    } draws[] = {
        {{1, 1, 16, 16}, TvTextureBlendModes::eAlphaBlend},   // 1.5 times
        {{18, 1, 38, 21}, TvTextureBlendModes::eAlphaBlend},  // twice
        {{40, 2, 46, 8}, TvTextureBlendModes::eAlphaBlend},   // shrunk
        {{48, 1, 55, 22}, TvTextureBlendModes::eAdd},         // thin and tall
        {{1, 24, 31, 29}, TvTextureBlendModes::eMultiply},    // wide and flat
        {{-7, 32, 13, 47}, TvTextureBlendModes::eAlphaBlend}, // over the left edge
        {{52, 30, 71, 41}, TvTextureBlendModes::eModulate},   // over the right edge
        {{20, 52, 43, 75}, TvTextureBlendModes::eAlphaBlend}, // over the bottom edge
    };
    for (const auto& draw : draws) {
        sprite()->setTextureBlendMode(draw.mode);
        ASSERT_EQ(sprite()->draw(gradient.get(), draw.dst, nullptr), kTvOk);
    }
    sprite()->setTextureBlendMode(TvTextureBlendModes::eNone);
    ASSERT_EQ(sprite()->draw(tiles.get(), {34, 24, 51, 29}, nullptr), kTvOk);
    ASSERT_EQ(sprite()->draw(tiles.get(), {46, 46, 64, 64}, nullptr), kTvOk);
    sprite()->setTextureBlendMode(TvTextureBlendModes::eAlphaBlend);
    sprite()->setDiffuseColor({0.9f, 0.6f, 1.0f, 0.7f});
    TvRectangle mirrored{10, 10, 0, 0};
    ASSERT_EQ(sprite()->draw(gradient.get(), {14.5f, 31.5f, 35.5f, 48.0f}, &mirrored), kTvOk);
    // The one-call sprite scaled by uneven factors.
    ASSERT_EQ(sprite()->renderSprite(tiles.get(), -3, 48, 0, 0, 0, 0, 1.75f, 1.25f, 0.0f, 0.0f, 0xFFFFFFFFu),
              kTvOk);
    EXPECT_TRUE(matches("blit_nearest_scaled"));
}

TEST_F(BlitGolden, Rotations) {
    TvTexturePtr quadrants = makeQuadrants();
    TvTexturePtr gradient = makeGradient(9, 13);
    const struct {
        ITavrinTexture* texture;
        TvRectangle dst;
        float degrees;
        int32_t mode;
        uint32_t argb;
    } draws[] = {
        {gradient.get(), {2, 2, 18, 18}, 15.0f, TvTextureBlendModes::eAlphaBlend, 0xFFFFFFFFu},
        {gradient.get(), {22, 2, 38, 18}, 45.0f, TvTextureBlendModes::eAlphaBlend, 0xFFFFFFFFu},
        {quadrants.get(), {42, 2, 62, 14}, 90.0f, TvTextureBlendModes::eAlphaBlend, 0xFFFFFFFFu},
        {quadrants.get(), {2, 22, 17, 42}, 135.0f, TvTextureBlendModes::eAdd, 0xC0FFFFFFu},
        {gradient.get(), {22, 24, 40, 38}, -30.0f, TvTextureBlendModes::eNone, 0xFFFFFFFFu},
        {gradient.get(), {42, 22, 60, 40}, 200.0f, TvTextureBlendModes::eModulate, 0xFFFFFFFFu},
        {gradient.get(), {-6, 46, 12, 64}, 270.0f, TvTextureBlendModes::eAlphaBlend, 0x99FF8040u},
        {quadrants.get(), {52, 50, 72, 70}, 60.0f, TvTextureBlendModes::eMultiply, 0xFFFFFFFFu},
    };
    for (const auto& draw : draws) {
        sprite()->setTextureBlendMode(draw.mode);
        // The one-call sprite takes the scale, the angle and the colour together.
        const float scaleX = draw.dst.width() / static_cast<float>(draw.texture->getWidth());
        const float scaleY = draw.dst.height() / static_cast<float>(draw.texture->getHeight());
        ASSERT_EQ(sprite()->renderSprite(draw.texture, draw.dst.left, draw.dst.top, 0, 0, 0, 0, scaleX,
                                         scaleY, draw.degrees * 3.14159265f / 180.0f, 0.0f, draw.argb),
                  kTvOk);
    }
    sprite()->setTextureBlendMode(TvTextureBlendModes::eAlphaBlend);
    TvRectangle mirrored{16, 0, 0, 16};
    ASSERT_EQ(sprite()->drawCenterRotationZ(quadrants.get(), {18.5f, 44.5f, 34.5f, 60.5f}, &mirrored, 0.4f),
              kTvOk);
    ASSERT_EQ(sprite()->drawCenterRotationZ(quadrants.get(), {36, 44, 52, 60}, nullptr, 1.0f), kTvOk);
    EXPECT_TRUE(matches("blit_rotated"));
}

TEST_F(BlitGolden, LinearStretches) {
    renderer->setTextureFilter(TvTextureFilters::eLinear, TvTextureFilters::eLinear);
    // A soft-edged sprite in one corner of a larger page, as fonts and atlases hold them.
    TvTexturePtr page = makeTexture(40, 30, [](uint32_t x, uint32_t y) -> uint32_t {
        if (x < 20 || y < 16) {
            return (x + y) % 2 ? 0xFF00FF00u : 0x00000000u; // the rest of the page
        }
        const uint32_t a = (x == 20 || x == 39 || y == 16 || y == 29) ? 0u : 200u - (x - 20) * 5;
        return (a << 24) | ((x * 12) % 256 << 16) | ((y * 17) % 256 << 8) | 0x40u;
    });
    TvRectangle sprite14{20, 16, 40, 30};
    const TvRectangle places[] = {
        {1, 1, 51, 36},   // 2.5 times
        {52, 1, 62, 8},   // shrunk
        {-9, 38, 21, 58}, // over the left edge
        {24, 40, 64, 44}, // flat
        {44, 48, 70, 80}, // over two edges
    };
    for (const TvRectangle& place : places) {
        ASSERT_EQ(sprite()->draw(page.get(), place, &sprite14), kTvOk);
    }
    // Mirrored and tinted; and one to one, which needs no filtering.
    sprite()->setDiffuseColor({1.0f, 0.5f, 0.5f, 0.8f});
    TvRectangle mirrored{40, 16, 20, 30};
    ASSERT_EQ(sprite()->draw(page.get(), {22, 46, 40, 62}, &mirrored), kTvOk);
    ASSERT_EQ(sprite()->draw(page.get(), {2, 56, 22, 70}, &sprite14), kTvOk);
    EXPECT_TRUE(matches("blit_linear"));
}

} // namespace
} // namespace Tavrin::Test
