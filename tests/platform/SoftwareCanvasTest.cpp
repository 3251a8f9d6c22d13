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

// Knowing a frame is the same without reading it: after a first frame is marked, a second one
// is drawn; whatever the canvas answers, "None" must mean the very same pixels.
struct ChangeCase {
    const char* name;
    // Draws the second frame (the first: a grey clear and the sprite at (1, 1)).
    void (*second)(Canvas& canvas, CanvasTexture* sprite);
    CanvasChange expected;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

CanvasCopy spriteAt(float x) {
    CanvasCopy copy;
    copy.srcW = 2;
    copy.srcH = 2;
    copy.dst = {x, 1, 2, 2};
    return copy;
}

void drawFirstFrame(Canvas& canvas, CanvasTexture* sprite) {
    canvas.clear(0xFF808080u);
    canvas.copy(sprite, spriteAt(1));
}

const uint32_t kSpriteTexels[4] = {0xFF102030u, 0x80405060u, 0x00000000u, 0xFFFFFFFFu};
const uint32_t kOtherTexels[4] = {0xFF0000FFu, 0x80405060u, 0x00000000u, 0xFFFFFFFFu};

class MarkedFrame : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(MarkedFrame, ReportsWhetherTheNextFrameDiffers) {
    auto canvas = Canvas::create();
    CanvasTexture* target = canvas->createTexture(6, 4, CanvasTextureKind::Screen);
    CanvasTexture* sprite = canvas->createTexture(2, 2, CanvasTextureKind::Streaming);
    ASSERT_TRUE(canvas->upload(sprite, kSpriteTexels, 8, false));
    ASSERT_TRUE(canvas->setTarget(target));
    EXPECT_EQ(canvas->changeSinceMark(target), CanvasChange::Unknown);
    // Recording starts with the first mark; the second frame is the first one recorded.
    canvas->markContent(target);
    drawFirstFrame(*canvas, sprite);
    std::vector<uint32_t> first, second;
    ASSERT_TRUE(canvas->readPixels(target, first));
    canvas->markContent(target);

    GetParam().second(*canvas, sprite);
    ASSERT_TRUE(canvas->readPixels(target, second));
    const CanvasChange change = canvas->changeSinceMark(target);
    EXPECT_EQ(change, GetParam().expected);
    if (change == CanvasChange::None) {
        EXPECT_EQ(second, first);
    } else {
        EXPECT_NE(second, first);
    }
    canvas->destroyTexture(sprite);
    canvas->destroyTexture(target);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, MarkedFrame,
    ::testing::Values(ChangeCase{"nothing drawn", [](Canvas&, CanvasTexture*) {}, CanvasChange::None},
                      ChangeCase{"drawn the same way", drawFirstFrame, CanvasChange::None},
                      ChangeCase{"sprite moved",
                                 [](Canvas& canvas, CanvasTexture* sprite) {
                                     canvas.clear(0xFF808080u);
                                     canvas.copy(sprite, spriteAt(3));
                                 },
                                 CanvasChange::Drawn},
                      ChangeCase{"sprite uploaded anew",
                                 [](Canvas& canvas, CanvasTexture* sprite) {
                                     canvas.upload(sprite, kOtherTexels, 8, false);
                                     drawFirstFrame(canvas, sprite);
                                 },
                                 CanvasChange::Drawn},
                      ChangeCase{"drawn over without a clear",
                                 [](Canvas& canvas, CanvasTexture*) {
                                     canvas.fill({0, 0, 1, 1}, 0xFF00FF00u, CanvasBlend::None);
                                 },
                                 CanvasChange::Drawn},
                      ChangeCase{"cleared to another colour",
                                 [](Canvas& canvas, CanvasTexture* sprite) {
                                     canvas.clear(0xFF000000u);
                                     canvas.copy(sprite, spriteAt(1));
                                 },
                                 CanvasChange::Drawn}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return Test::caseName(info.param.name); });

// An upload replaces pixels without a draw: the canvas cannot tell any more, even when the
// draws that follow are the marked ones.
TEST(SoftwareCanvas, UploadIntoAMarkedTargetMakesItsChangeUnknown) {
    auto canvas = Canvas::create();
    CanvasTexture* target = canvas->createTexture(2, 1, CanvasTextureKind::Target);
    ASSERT_TRUE(canvas->setTarget(target));
    canvas->markContent(target);
    canvas->clear(0xFF808080u);
    canvas->markContent(target);
    const uint32_t pixels[2] = {0xFF000000u, 0xFF000000u};
    ASSERT_TRUE(canvas->upload(target, pixels, 8, false));
    EXPECT_EQ(canvas->changeSinceMark(target), CanvasChange::Unknown);
    canvas->clear(0xFF808080u);
    EXPECT_EQ(canvas->changeSinceMark(target), CanvasChange::None);
    canvas->destroyTexture(target);
}

} // namespace
} // namespace Tavrin::Platform
