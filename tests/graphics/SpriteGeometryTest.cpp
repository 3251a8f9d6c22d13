/*
 * Checks, without drawing anything, how a textured quad is cut to a 16 x 16 texture before it is
 * copied. Each table row gives the rectangles and the horizontal part of the expected copy.
 */
#include "engine/graphics/SoftwareSprite.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

#include <optional>

namespace Tavrin::Graphics {
namespace {

struct QuadCase {
    const char* what;
    TvRectangle dst;
    std::optional<TvRectangle> src;
    bool drawn;
    int srcX, srcW;
    float dstX, dstW;
    bool flipH;

    // Makes googletest print the row's name instead of the raw bytes of the struct.
    friend void PrintTo(const QuadCase& c, std::ostream* out) { *out << c.what; }
};

class MapTexturedQuad : public ::testing::TestWithParam<QuadCase> {};

TEST_P(MapTexturedQuad, CutsTheSourceAndShrinksTheRightSideOfTheDestination) {
    const QuadCase& c = GetParam();
    Platform::CanvasCopy copy;
    // A null source stands for the whole texture.
    const TvRectangle* src = c.src ? &*c.src : nullptr;
    ASSERT_EQ(mapTexturedQuad(16, 16, c.dst, src, copy), c.drawn) << c.what;
    if (!c.drawn) {
        return;
    }
    EXPECT_EQ(copy.srcX, c.srcX) << c.what;
    EXPECT_EQ(copy.srcW, c.srcW) << c.what;
    EXPECT_FLOAT_EQ(copy.dst.x, c.dstX) << c.what;
    EXPECT_FLOAT_EQ(copy.dst.w, c.dstW) << c.what;
    EXPECT_EQ(copy.flipHorizontal, c.flipH) << c.what;
}

// In "past right", source columns 8..24 keep only 8..16, half the width, so the 32 wide
// destination shrinks to 16. In "before left", columns -8..8 lose their first half, so the
// destination starts at 8 instead of 0.
INSTANTIATE_TEST_SUITE_P(
    Table, MapTexturedQuad,
    ::testing::Values(
        QuadCase{"whole", {0, 0, 32, 16}, std::nullopt, true, 0, 16, 0, 32, false},
        QuadCase{"past right", {0, 0, 32, 16}, TvRectangle{8, 0, 24, 16}, true, 8, 8, 0, 16, false},
        // Mirrored, the source's far edge lands on the destination's left side.
        QuadCase{"mirrored past right", {0, 0, 32, 16}, TvRectangle{24, 0, 8, 16}, true, 8, 8, 16, 16, true},
        QuadCase{"before left", {0, 0, 16, 16}, TvRectangle{-8, 0, 8, 16}, true, 0, 8, 8, 8, false},
        QuadCase{"both mirrors cancel", {16, 0, 0, 16}, TvRectangle{16, 0, 0, 16}, true, 0, 16, 0, 16, false},
        QuadCase{"outside", {0, 0, 16, 16}, TvRectangle{16, 0, 32, 16}, false, 0, 0, 0, 0, false},
        QuadCase{"empty destination", {5, 5, 5, 9}, std::nullopt, false, 0, 0, 0, 0, false}),
    [](const ::testing::TestParamInfo<QuadCase>& info) { return Tavrin::Test::caseName(info.param.what); });

} // namespace
} // namespace Tavrin::Graphics
