/*
 * Pins exact results for packing float colours into 0xAARRGGBB words and back, for rounding a
 * non-negative float, and for turning blend-mode numbers into canvas blends and texel modulation,
 * all through plain function calls with no renderer.
 */
#include "engine/graphics/BlendTable.h"
#include "engine/graphics/GraphicsTypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Tavrin::Graphics {
namespace {

TEST(Color, PackingClampsAndRounds) {
    struct Case {
        TvColor color;
        uint32_t packed;
    };
    // Channels scale by 255 and round to nearest: 0.5 gives 127.5, so 0x80, and 0.25 gives 63.75,
    // so 0x40. NaN packs as 0.
    const Case cases[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, 0xFFFF8000u},
        {{2.0f, -1.0f, 0.25f, 0.5f}, 0x80FF0040u},
        {{NAN, 1.0f, 1.0f, NAN}, 0x0000FFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(packColor(c.color), c.packed);
    }
    EXPECT_EQ(unpackColor(0x80FF0040u), (TvColor{1.0f, 0.0f, 64.0f / 255.0f, 128.0f / 255.0f}));
    EXPECT_EQ(packColor(unpackColor(0x12345678u)), 0x12345678u);
}

// The inline rounding gives lround's numbers, at halves and a step either side of them too.
TEST(Color, RoundingWithoutTheLibraryMatchesLround) {
    for (int whole = 0; whole < 300; ++whole) {
        const float half = static_cast<float>(whole) + 0.5f;
        for (float value :
             {static_cast<float>(whole), half, std::nextafter(half, 0.0f), std::nextafter(half, 1e9f)}) {
            ASSERT_EQ(roundNonNegative(value), std::lround(value)) << value;
        }
    }
    // Adding 0.5 and truncating would fail here: 0.49999997f + 0.5f rounds up to 1.0f, and
    // 16777215.0f + 0.5f to 16777216.0f, as floats that large have no fraction bits.
    for (float value : {0.49999997f, 8388607.5f, 16777215.0f, 16777216.0f}) {
        EXPECT_EQ(roundNonNegative(value), std::lround(value)) << value;
    }
}

TEST(BlendTable, DefaultsAndUnknownNumbers) {
    using Platform::CanvasBlend;
    EXPECT_EQ(canvasBlendFor(TvTextureBlendModes::eAlphaBlend), CanvasBlend::Blend);
    EXPECT_EQ(canvasBlendFor(TvTextureBlendModes::eAdd), CanvasBlend::Add);
    EXPECT_EQ(canvasBlendFor(-1), CanvasBlend::Blend);
    const TvColor diffuse{0.5f, 1.0f, 0.0f, 0.25f};
    EXPECT_EQ(texelModulationFor(TvTextureBlendModes::eModulate, diffuse),
              (TvTexelModulation{128, 255, 0, 64}));
    EXPECT_EQ(texelModulationFor(TvTextureBlendModes::eNone, diffuse), (TvTexelModulation{}));
    EXPECT_EQ(texelModulationFor(TvTextureBlendModes::eAlphaBlend, diffuse),
              (TvTexelModulation{255, 255, 255, 64}));
    // An unknown number modulates all four channels, as eModulate does above.
    EXPECT_EQ(texelModulationFor(99, diffuse), (TvTexelModulation{128, 255, 0, 64}));
}

} // namespace
} // namespace Tavrin::Graphics
