#include "platform/graphics/Canvas.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace Tavrin::Platform {
namespace {

// An opaque upload turns alpha blends into copies; a later upload with a transparent texel
// must turn them back, or that texel would be stamped over the target.
TEST(SoftwareCanvas, ReuploadWithTransparentTexelsBlendsAgain) {
    auto canvas = Canvas::create();
    CanvasTexture* target = canvas->createTexture(2, 1, CanvasTextureKind::Target);
    CanvasTexture* picture = canvas->createTexture(2, 1, CanvasTextureKind::Streaming);
    ASSERT_TRUE(canvas->setTarget(target));
    const uint32_t opaque[2] = {0xFF102030u, 0xFF405060u};
    const uint32_t holed[2] = {0xFF102030u, 0x00FFFFFFu};
    ASSERT_TRUE(canvas->upload(picture, opaque, 8, false));
    ASSERT_TRUE(canvas->upload(picture, holed, 8, false));
    canvas->clear(0xFF808080u);
    CanvasCopy copy;
    copy.srcW = 2;
    copy.srcH = 1;
    copy.dst = {0, 0, 2, 1};
    ASSERT_TRUE(canvas->copy(picture, copy));
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(canvas->readPixels(target, pixels));
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF102030u, 0xFF808080u}));
    canvas->destroyTexture(picture);
    canvas->destroyTexture(target);
}

struct RegionCase {
    const char* name;
    double degrees;
    bool mirrored;
};

void PrintTo(const RegionCase& c, std::ostream* out) {
    *out << c.name;
}

class FilteredRegion : public ::testing::TestWithParam<RegionCase> {};

// A linear filter samples the source region in place: the texels beside it on the page (green
// here) must never bleed into the edges of what is drawn.
TEST_P(FilteredRegion, ReadsOnlyItsRegion) {
    auto canvas = Canvas::create();
    CanvasTexture* target = canvas->createTexture(32, 32, CanvasTextureKind::Target);
    CanvasTexture* page = canvas->createTexture(16, 8, CanvasTextureKind::Streaming);
    std::vector<uint32_t> texels(16 * 8);
    for (size_t i = 0; i < texels.size(); ++i) {
        texels[i] = i % 16 < 8 ? 0xFFFF0000u : 0xFF00FF00u;
    }
    ASSERT_TRUE(canvas->upload(page, texels.data(), 16 * 4, false));
    ASSERT_TRUE(canvas->setTarget(target));
    CanvasCopy copy;
    copy.srcW = 8;
    copy.srcH = 8;
    copy.dst = {5.5f, 6.25f, 21.0f, 19.0f};
    copy.angleDegrees = GetParam().degrees;
    copy.flipHorizontal = GetParam().mirrored;
    copy.linearFilter = true;
    ASSERT_TRUE(canvas->copy(page, copy));
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(canvas->readPixels(target, pixels));
    int red = 0;
    for (uint32_t pixel : pixels) {
        EXPECT_EQ(pixel & 0x0000FF00u, 0u) << std::hex << pixel;
        red += (pixel & 0x00FF0000u) != 0;
    }
    EXPECT_GT(red, 200);
    canvas->destroyTexture(page);
    canvas->destroyTexture(target);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, FilteredRegion,
    ::testing::Values(RegionCase{"stretched", 0.0, false}, RegionCase{"mirrored", 0.0, true},
                      RegionCase{"rotated", 30.0, false}, RegionCase{"rotated and mirrored", 250.0, true}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return Test::caseName(info.param.name); });

} // namespace
} // namespace Tavrin::Platform
