#include "platform/graphics/Blitters.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasGeometry.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <ostream>

#include <string>
#include <tuple>
#include <utility>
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

// A nearest stretch reads each source row for a run of target rows and gathers it once; a row
// that replaces what it covers is copied from the row above. Every way of drawing must give the
// pixels of the same picture stretched beforehand and drawn texel for texel.
TEST(SoftwareCanvas, NearestStretchGivesThePixelsOfThePictureStretchedBeforehand) {
    constexpr int kW = 3, kH = 2, kScale = 2;
    const uint32_t texels[kW * kH] = {0xFF102030u, 0x80405060u, 0xFF708090u,
                                      0x00A0B0C0u, 0xFFD0E0F0u, 0x40112233u};
    for (const CanvasBlend blend : {CanvasBlend::None, CanvasBlend::Blend, CanvasBlend::Add}) {
        for (const bool modulated : {false, true}) {
            for (const bool flipped : {false, true}) {
                auto canvas = Canvas::create();
                CanvasTexture* picture = canvas->createTexture(kW, kH, CanvasTextureKind::Streaming);
                CanvasTexture* stretched =
                    canvas->createTexture(kW * kScale, kH * kScale, CanvasTextureKind::Streaming);
                std::vector<uint32_t> expanded(kW * kScale * kH * kScale);
                for (int y = 0; y < kH * kScale; ++y) {
                    const int row = flipped ? kH - 1 - y / kScale : y / kScale;
                    for (int x = 0; x < kW * kScale; ++x) {
                        expanded[static_cast<size_t>(y * kW * kScale + x)] = texels[row * kW + x / kScale];
                    }
                }
                ASSERT_TRUE(canvas->upload(picture, texels, kW * 4, false));
                ASSERT_TRUE(canvas->upload(stretched, expanded.data(), kW * kScale * 4, false));
                CanvasCopy copy;
                copy.srcW = kW;
                copy.srcH = kH;
                // Partly outside the target: the first visible row is the second of its run.
                copy.dst = {-1.0f, -1.0f, static_cast<float>(kW * kScale), static_cast<float>(kH * kScale)};
                copy.flipVertical = flipped;
                copy.blend = blend;
                if (modulated) {
                    copy.modR = 200;
                    copy.modG = 100;
                    copy.modB = 50;
                    copy.modA = 180;
                }
                CanvasCopy direct = copy;
                direct.srcW = kW * kScale;
                direct.srcH = kH * kScale;
                direct.flipVertical = false;
                // The first visible column is the second of its texel's pair too, and the target
                // cuts the last pair or not.
                for (const int targetWidth : {5, 4}) {
                    std::vector<uint32_t> drawn, wanted;
                    for (auto [source, draw, out] :
                         {std::tuple{picture, &copy, &drawn}, std::tuple{stretched, &direct, &wanted}}) {
                        CanvasTexture* target =
                            canvas->createTexture(targetWidth, 4, CanvasTextureKind::Target);
                        ASSERT_TRUE(canvas->setTarget(target));
                        canvas->clear(0xFF808080u);
                        ASSERT_TRUE(canvas->copy(source, *draw));
                        ASSERT_TRUE(canvas->readPixels(target, *out));
                        canvas->destroyTexture(target);
                    }
                    EXPECT_EQ(wanted, drawn)
                        << "blend " << static_cast<int>(blend) << ", modulated " << modulated << ", flipped "
                        << flipped << ", target width " << targetWidth;
                }
                canvas->destroyTexture(stretched);
                canvas->destroyTexture(picture);
            }
        }
    }
}

// A sheet frame is drawn only where its texels are not fully transparent (unstretched, only
// between each row's first and last such texel); the pixels must be those of every texel
// drawn one by one, stretched or not, mirrored, partly off the target,
// and again after the sheet's pixels change (the figure moved, so the drawn box moves too).
TEST(SoftwareCanvas, SheetFrameDrawnWithoutItsEmptyBorderGivesEveryTexelsPixels) {
    constexpr int kFrame = 64, kSheetW = 2 * kFrame, kTargetW = 90, kTargetH = 70;
    // The second frame's figure: a box of texels of several alphas in an empty frame.
    const auto sheetWithFigureAt = [](int left, int top) {
        std::vector<uint32_t> sheet(static_cast<size_t>(kSheetW * kFrame), 0x00FFFFFFu);
        for (int y = top; y < top + 20; ++y) {
            for (int x = kFrame + left; x < kFrame + left + 12; ++x) {
                const uint32_t alpha = static_cast<uint32_t>((x * 37 + y * 11) % 4) * 0x55u;
                sheet[static_cast<size_t>(y * kSheetW + x)] =
                    alpha << 24 | static_cast<uint32_t>(x * 5 + y * 3);
            }
        }
        return sheet;
    };
    // What drawing each texel on its own over the background gives, by the reference blitters.
    const auto drawnTexelByTexel = [](const std::vector<uint32_t>& sheet,
                                      const std::vector<uint32_t>& background, const CanvasCopy& copy) {
        std::vector<uint32_t> pixels = background;
        const PixelRect dst = snapRect(copy.dst);
        std::vector<int32_t> rows(static_cast<size_t>(dst.h)), columns(static_cast<size_t>(dst.w));
        nearestTexels(copy.srcH, dst.h, StretchSampling::Centre, copy.flipVertical, 0, dst.h, rows.data());
        nearestTexels(copy.srcW, dst.w, StretchSampling::Centre, copy.flipHorizontal, 0, dst.w,
                      columns.data());
        const BlitModulation mod{copy.modR, copy.modG, copy.modB, copy.modA};
        for (int i = 0; i < dst.h; ++i) {
            for (int j = 0; j < dst.w; ++j) {
                const int x = dst.x + j, y = dst.y + i;
                if (x < 0 || y < 0 || x >= kTargetW || y >= kTargetH) {
                    continue;
                }
                const uint32_t texel =
                    sheet[static_cast<size_t>((copy.srcY + rows[static_cast<size_t>(i)]) * kSheetW +
                                              copy.srcX + columns[static_cast<size_t>(j)])];
                scalarBlitters().blendRow[static_cast<int>(copy.blend)](
                    &pixels[static_cast<size_t>(y * kTargetW + x)], &texel, 1, mod);
            }
        }
        return pixels;
    };
    std::vector<uint32_t> background(static_cast<size_t>(kTargetW * kTargetH));
    for (size_t i = 0; i < background.size(); ++i) {
        background[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    }
    for (const CanvasBlend blend : {CanvasBlend::Blend, CanvasBlend::Add}) {
        for (const float size : {64.0f, 77.0f}) {
            for (const int mirrored : {0, 1, 2}) { // not, upside down, both ways
                auto canvas = Canvas::create();
                CanvasTexture* sheet = canvas->createTexture(kSheetW, kFrame, CanvasTextureKind::Streaming);
                CanvasTexture* ground =
                    canvas->createTexture(kTargetW, kTargetH, CanvasTextureKind::Streaming);
                CanvasTexture* target = canvas->createTexture(kTargetW, kTargetH, CanvasTextureKind::Target);
                ASSERT_TRUE(canvas->upload(ground, background.data(), kTargetW * 4, false));
                ASSERT_TRUE(canvas->setTarget(target));
                CanvasCopy copy;
                copy.srcX = kFrame;
                copy.srcW = copy.srcH = kFrame;
                copy.dst = {-9.0f, 20.0f, size, size};
                copy.flipVertical = mirrored > 0;
                copy.flipHorizontal = mirrored > 1;
                copy.blend = blend;
                copy.modA = 200;
                for (const auto& [left, top] : {std::pair{3, 2}, std::pair{40, 30}}) {
                    const std::vector<uint32_t> pixels = sheetWithFigureAt(left, top);
                    ASSERT_TRUE(canvas->upload(sheet, pixels.data(), kSheetW * 4, false));
                    CanvasCopy whole;
                    whole.srcW = kTargetW;
                    whole.srcH = kTargetH;
                    whole.dst = {0.0f, 0.0f, static_cast<float>(kTargetW), static_cast<float>(kTargetH)};
                    whole.blend = CanvasBlend::None;
                    ASSERT_TRUE(canvas->copy(ground, whole));
                    ASSERT_TRUE(canvas->copy(sheet, copy));
                    std::vector<uint32_t> drawn;
                    ASSERT_TRUE(canvas->readPixels(target, drawn));
                    EXPECT_EQ(drawn, drawnTexelByTexel(pixels, background, copy))
                        << "blend " << static_cast<int>(blend) << ", size " << size << ", mirrored "
                        << mirrored << ", figure at " << left << "," << top;
                }
                // A frame with nothing in it leaves the target as it is.
                copy.srcX = 0;
                ASSERT_TRUE(canvas->copy(sheet, copy));
                std::vector<uint32_t> drawn;
                ASSERT_TRUE(canvas->readPixels(target, drawn));
                EXPECT_EQ(drawn, drawnTexelByTexel(sheetWithFigureAt(40, 30), background, [&copy] {
                              CanvasCopy frame = copy;
                              frame.srcX = kFrame;
                              return frame;
                          }()));
                canvas->destroyTexture(target);
                canvas->destroyTexture(ground);
                canvas->destroyTexture(sheet);
            }
        }
    }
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

// The scalar pixel loops, with `After(dst, rows)` called once each of them has drawn.
template <void (*After)(uint32_t* dst, int rows)> struct HookedBlitters {
    template <int Blend> static void row(uint32_t* dst, const uint32_t* src, int count, BlitModulation mod) {
        scalarBlitters().blendRow[Blend](dst, src, count, mod);
        After(dst, 1);
    }
    template <int Blend>
    static void rect(uint32_t* dst, ptrdiff_t dstPitch, const uint32_t* src, ptrdiff_t srcPitch, int count,
                     int rows, BlitModulation mod) {
        scalarBlitters().blendRect[Blend](dst, dstPitch, src, srcPitch, count, rows, mod);
        After(dst, rows);
    }
    static void colourRow(uint32_t* dst, int count, uint32_t argb) {
        scalarBlitters().blendColourRow(dst, count, argb);
        After(dst, 1);
    }
    static const BlitterTable& table(const char* name) {
        static BlitterTable hooked = [name] {
            BlitterTable t = scalarBlitters();
            t.name = name;
            const BlitterTable::BlendRow rows[] = {row<0>, row<1>, row<2>, row<3>, row<4>};
            const BlitterTable::BlendRect rects[] = {rect<0>, rect<1>, rect<2>, rect<3>, rect<4>};
            std::copy(std::begin(rows), std::end(rows), t.blendRow);
            std::copy(std::begin(rects), std::end(rects), t.blendRect);
            t.blendColourRow = colourRow;
            return t;
        }();
        return hooked;
    }
};

// The scalar pixel loops, counting the rows they draw.
int g_rowsDrawn = 0;

void countRows(uint32_t*, int rows) {
    g_rowsDrawn += rows;
}

const BlitterTable& countingBlitters() {
    return HookedBlitters<countRows>::table("counting");
}

// The frame of the idle screen: a clear, the sprite and a blended fill over it.
void drawIdleFrame(Canvas& canvas, CanvasTexture* sprite, uint32_t fillColour = 0x80FF0000u) {
    canvas.clear(0xFF808080u);
    canvas.copy(sprite, spriteAt(1));
    canvas.fill({0, 0, 3, 2}, fillColour, CanvasBlend::Blend);
}

// The pixels of `draw` on a canvas that never marks anything.
std::vector<uint32_t> drawnDirectly(void (*draw)(Canvas&, CanvasTexture*)) {
    auto canvas = Canvas::create(scalarBlitters());
    CanvasTexture* target = canvas->createTexture(6, 4, CanvasTextureKind::Screen);
    CanvasTexture* sprite = canvas->createTexture(2, 2, CanvasTextureKind::Streaming);
    canvas->upload(sprite, kSpriteTexels, 8, false);
    canvas->setTarget(target);
    draw(*canvas, sprite);
    std::vector<uint32_t> pixels;
    canvas->readPixels(target, pixels);
    canvas->destroyTexture(sprite);
    canvas->destroyTexture(target);
    return pixels;
}

// A frame drawn like the marked one is not drawn at all: its draws wait, and are done only when
// the frame turns out different or its pixels are read before it is complete.
TEST(SoftwareCanvas, FrameLikeTheMarkedOneIsNotDrawn) {
    auto canvas = Canvas::create(countingBlitters());
    CanvasTexture* target = canvas->createTexture(6, 4, CanvasTextureKind::Screen);
    CanvasTexture* sprite = canvas->createTexture(2, 2, CanvasTextureKind::Streaming);
    ASSERT_TRUE(canvas->upload(sprite, kSpriteTexels, 8, false));
    ASSERT_TRUE(canvas->setTarget(target));
    canvas->markContent(target);
    drawIdleFrame(*canvas, sprite);
    std::vector<uint32_t> first, pixels;
    ASSERT_TRUE(canvas->readPixels(target, first));
    canvas->markContent(target);

    g_rowsDrawn = 0;
    for (int frame = 0; frame < 3; ++frame) {
        drawIdleFrame(*canvas, sprite);
        EXPECT_EQ(canvas->changeSinceMark(target), CanvasChange::None);
    }
    ASSERT_TRUE(canvas->readPixels(target, pixels));
    EXPECT_EQ(pixels, first);
    EXPECT_EQ(g_rowsDrawn, 0);

    // Read halfway: the clear and the sprite, without the fill.
    canvas->clear(0xFF808080u);
    canvas->copy(sprite, spriteAt(1));
    ASSERT_TRUE(canvas->readPixels(target, pixels));
    EXPECT_EQ(pixels, drawnDirectly([](Canvas& c, CanvasTexture* s) {
                  c.clear(0xFF808080u);
                  c.copy(s, spriteAt(1));
              }));
    EXPECT_GT(g_rowsDrawn, 0);

    // Different only in its last draw.
    drawIdleFrame(*canvas, sprite, 0x8000FF00u);
    EXPECT_EQ(canvas->changeSinceMark(target), CanvasChange::Drawn);
    ASSERT_TRUE(canvas->readPixels(target, pixels));
    EXPECT_EQ(pixels, drawnDirectly([](Canvas& c, CanvasTexture* s) { drawIdleFrame(c, s, 0x8000FF00u); }));
    canvas->destroyTexture(sprite);
    canvas->destroyTexture(target);
}

// Draws added after a mark without a clear extend the marked frame's list: the frame that
// repeats all of them is known to be the same picture.
TEST(SoftwareCanvas, DrawsAfterAMarkWithoutAClearStayInTheFramesHistory) {
    auto canvas = Canvas::create(scalarBlitters());
    CanvasTexture* target = canvas->createTexture(6, 4, CanvasTextureKind::Screen);
    CanvasTexture* sprite = canvas->createTexture(2, 2, CanvasTextureKind::Streaming);
    ASSERT_TRUE(canvas->upload(sprite, kSpriteTexels, 8, false));
    ASSERT_TRUE(canvas->setTarget(target));
    canvas->markContent(target);
    drawIdleFrame(*canvas, sprite);
    canvas->markContent(target);
    canvas->fill({3, 2, 2, 2}, 0x800000FFu, CanvasBlend::Blend);
    std::vector<uint32_t> first, pixels;
    ASSERT_TRUE(canvas->readPixels(target, first));
    canvas->markContent(target);

    drawIdleFrame(*canvas, sprite);
    canvas->fill({3, 2, 2, 2}, 0x800000FFu, CanvasBlend::Blend);
    EXPECT_EQ(canvas->changeSinceMark(target), CanvasChange::None);
    ASSERT_TRUE(canvas->readPixels(target, pixels));
    EXPECT_EQ(pixels, first);
    canvas->destroyTexture(sprite);
    canvas->destroyTexture(target);
}

// A frame of a larger screen: stretched, filtered, mirrored and rotated copies and fills, some
// of them overlapping. `change` picks a frame that differs from the first in a few draws;
// `turned` adds two rotated copies to every frame (a held sword, one of them filtered) over the
// fill that FillColour changes.
enum class FrameChange {
    None,
    FillColour,
    SpriteMoved,
    DrawLeftOut,
    DrawAdded,
    Rotated,
    RedFillColour,
    TwoApart, // RedFillColour and SpriteMoved, with unchanged draws between them in the list
};

void drawBusyFrame(Canvas& canvas, CanvasTexture* sprite, FrameChange change, bool turned = false) {
    canvas.clear(0xFF808080u);
    CanvasCopy background = spriteAt(0);
    background.dst = {0, 0, 40, 30};
    canvas.copy(sprite, background);
    CanvasCopy filtered = spriteAt(0);
    filtered.dst = {5.5f, 5, 13, 9};
    filtered.linearFilter = true;
    canvas.copy(sprite, filtered);
    if (change != FrameChange::DrawLeftOut) {
        const bool red = change == FrameChange::RedFillColour || change == FrameChange::TwoApart;
        canvas.fill({2, 20, 10, 6}, red ? 0x8000FFFFu : 0x80FF0000u, CanvasBlend::Blend);
    }
    if (change == FrameChange::Rotated) {
        CanvasCopy turnedNow = spriteAt(0);
        turnedNow.dst = {14, 14, 6, 4};
        turnedNow.angleDegrees = 30.0;
        canvas.copy(sprite, turnedNow);
    }
    if (turned) {
        CanvasCopy sword = spriteAt(0);
        sword.dst = {10, 6, 12, 5};
        sword.angleDegrees = -40.0;
        canvas.copy(sprite, sword);
        sword.dst = {15, 12, 9, 4};
        sword.angleDegrees = 75.0;
        sword.linearFilter = true;
        canvas.copy(sprite, sword);
    }
    canvas.fill({12, 8, 9, 9}, change == FrameChange::FillColour ? 0xC000FF00u : 0xC00000FFu,
                CanvasBlend::Blend);
    CanvasCopy mirrored = spriteAt(0);
    const bool moved = change == FrameChange::SpriteMoved || change == FrameChange::TwoApart;
    mirrored.dst = {moved ? 24.0f : 30.0f, 2, 4, 5};
    mirrored.flipHorizontal = true;
    canvas.copy(sprite, mirrored);
    if (change == FrameChange::DrawAdded) {
        canvas.fill({0, 0, 3, 3}, 0xFFFFFFFFu, CanvasBlend::None);
    }
}

struct BusyCase {
    const char* name;
    FrameChange change;
    bool partial; // fewer rows drawn than the whole frame takes
    bool turned = false;
};

void PrintTo(const BusyCase& c, std::ostream* out) {
    *out << c.name;
}

// The pixels of a busy frame drawn whole on a fresh canvas.
std::vector<uint32_t> busyFrameDrawnWhole(FrameChange change, bool turned) {
    auto fresh = Canvas::create(scalarBlitters());
    CanvasTexture* target = fresh->createTexture(40, 30, CanvasTextureKind::Screen);
    CanvasTexture* sprite = fresh->createTexture(2, 2, CanvasTextureKind::Streaming);
    std::vector<uint32_t> pixels;
    if (fresh->upload(sprite, kSpriteTexels, 8, false) && fresh->setTarget(target)) {
        drawBusyFrame(*fresh, sprite, change, turned);
        fresh->readPixels(target, pixels);
    }
    fresh->destroyTexture(sprite);
    fresh->destroyTexture(target);
    return pixels;
}

// The rows drawn for a frame that follows the first one with `change`, and for the first frame.
struct RedrawnRows {
    int changed = 0;
    int whole = 0;
};

class ChangedFrame : public ::testing::TestWithParam<BusyCase> {
protected:
    std::unique_ptr<Canvas> canvas = Canvas::create(countingBlitters());
    CanvasTexture* target = canvas->createTexture(40, 30, CanvasTextureKind::Screen);
    CanvasTexture* sprite = canvas->createTexture(2, 2, CanvasTextureKind::Streaming);

    void SetUp() override {
        ASSERT_TRUE(canvas->upload(sprite, kSpriteTexels, 8, false));
        ASSERT_TRUE(canvas->setTarget(target));
    }
    void TearDown() override {
        canvas->destroyTexture(sprite);
        canvas->destroyTexture(target);
    }

    // The first frame marked, then the changed frame drawn and read into `pixels`.
    RedrawnRows redraw(FrameChange change, std::vector<uint32_t>& pixels) {
        const bool turned = GetParam().turned;
        RedrawnRows rows;
        canvas->markContent(target);
        g_rowsDrawn = 0;
        drawBusyFrame(*canvas, sprite, FrameChange::None, turned);
        canvas->markContent(target);
        rows.whole = g_rowsDrawn;
        g_rowsDrawn = 0;
        drawBusyFrame(*canvas, sprite, change, turned);
        canvas->readPixels(target, pixels);
        rows.changed = g_rowsDrawn;
        return rows;
    }
};

// A frame that differs from the marked one in a few draws is drawn again only where those
// draws fall, and shows exactly what drawing it whole shows.
TEST_P(ChangedFrame, IsDrawnAgainOnlyWhereItDiffers) {
    const BusyCase& param = GetParam();
    std::vector<uint32_t> pixels;
    const RedrawnRows rows = redraw(param.change, pixels);
    EXPECT_EQ(pixels, busyFrameDrawnWhole(param.change, param.turned));
    if (param.partial) {
        EXPECT_LT(rows.changed, rows.whole / 2);
    }
    if (param.change == FrameChange::TwoApart) {
        // Two changes far apart in the list cost what each costs alone: the unchanged draws
        // between them are not drawn again where they fall.
        std::vector<uint32_t> ignored;
        const int alone = redraw(FrameChange::RedFillColour, ignored).changed +
                          redraw(FrameChange::SpriteMoved, ignored).changed;
        EXPECT_EQ(rows.changed, alone);
    }
    // The frame after it, drawn like the first again, is mended where the two differ.
    drawBusyFrame(*canvas, sprite, FrameChange::None, param.turned);
    canvas->markContent(target);
    drawBusyFrame(*canvas, sprite, FrameChange::None, param.turned);
    canvas->markContent(target);
    std::vector<uint32_t> again;
    ASSERT_TRUE(canvas->readPixels(target, again));
    EXPECT_EQ(again, busyFrameDrawnWhole(FrameChange::None, param.turned));

    // The check against a full redraw sees a frame drawn again in part, and the two pictures
    // agree.
    canvas->setRedrawCheck(true);
    drawBusyFrame(*canvas, sprite, param.change, param.turned);
    ASSERT_TRUE(canvas->readPixels(target, pixels));
    EXPECT_EQ(pixels, busyFrameDrawnWhole(param.change, param.turned));
    const RedrawCheck check = canvas->redrawCheck();
    if (param.partial) {
        EXPECT_EQ(check.checkedFrames, 1u);
    }
    EXPECT_EQ(check.differingFrames, 0u);
    EXPECT_EQ(check.differingPixels, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ChangedFrame,
    ::testing::Values(BusyCase{"fill colour", FrameChange::FillColour, true},
                      BusyCase{"sprite moved", FrameChange::SpriteMoved, true},
                      BusyCase{"draw left out", FrameChange::DrawLeftOut, true},
                      BusyCase{"draw added", FrameChange::DrawAdded, false},
                      BusyCase{"rotated sprite", FrameChange::Rotated, false},
                      BusyCase{"two draws apart", FrameChange::TwoApart, true},
                      BusyCase{"beside a held sword", FrameChange::FillColour, true, true},
                      BusyCase{"away from a held sword", FrameChange::SpriteMoved, true, true}),
    [](const ::testing::TestParamInfo<BusyCase>& info) { return Test::caseName(info.param.name); });

// A picture drawn first over a frame (a movie under the title) whose pixels changed since the
// marked frame: where it replaces every pixel of what changed, the clear under it may be left
// out, but a picture that lets the pixels under it through, or covers only a part of what
// changed, must still meet the clear and not the marked frame's pixels.
struct CoverCase {
    const char* name;
    bool translucent; // the second picture's texels at half alpha
    uint8_t modA;     // the copy's alpha
    bool fillBeside;  // a fill outside the picture changes as well
    CanvasBlend blend;
};

void PrintTo(const CoverCase& c, std::ostream* out) {
    *out << c.name;
}

class CoveredClear : public ::testing::TestWithParam<CoverCase> {};

TEST_P(CoveredClear, ShowsWhatDrawingTheFrameWholeShows) {
    constexpr int kWidth = 8, kHeight = 4;
    const CoverCase& param = GetParam();
    const std::vector<uint32_t> red(kWidth * kHeight, 0xFFC00000u);
    const std::vector<uint32_t> blue(kWidth * kHeight, param.translucent ? 0x800000C0u : 0xFF0000C0u);
    const auto drawFrame = [&](Canvas& canvas, CanvasTexture* picture, uint32_t besideColour) {
        canvas.clear(0xFF808080u);
        CanvasCopy whole;
        whole.srcW = kWidth - 2;
        whole.srcH = kHeight;
        whole.dst = {0, 0, kWidth - 2, kHeight};
        whole.modA = param.modA;
        whole.blend = param.blend;
        canvas.copy(picture, whole);
        canvas.fill({kWidth - 2, 0, 2, 2}, besideColour, CanvasBlend::Blend);
    };
    const uint32_t besideLater = param.fillBeside ? 0x8000FF00u : 0x80FFFFFFu;

    std::vector<uint32_t> expected;
    {
        auto fresh = Canvas::create(scalarBlitters());
        CanvasTexture* target = fresh->createTexture(kWidth, kHeight, CanvasTextureKind::Screen);
        CanvasTexture* picture = fresh->createTexture(kWidth, kHeight, CanvasTextureKind::Streaming);
        ASSERT_TRUE(fresh->upload(picture, blue.data(), kWidth * 4, !param.translucent));
        ASSERT_TRUE(fresh->setTarget(target));
        drawFrame(*fresh, picture, besideLater);
        ASSERT_TRUE(fresh->readPixels(target, expected));
        fresh->destroyTexture(picture);
        fresh->destroyTexture(target);
    }
    auto canvas = Canvas::create(scalarBlitters());
    CanvasTexture* target = canvas->createTexture(kWidth, kHeight, CanvasTextureKind::Screen);
    CanvasTexture* picture = canvas->createTexture(kWidth, kHeight, CanvasTextureKind::Streaming);
    ASSERT_TRUE(canvas->upload(picture, red.data(), kWidth * 4, true));
    ASSERT_TRUE(canvas->setTarget(target));
    canvas->markContent(target);
    drawFrame(*canvas, picture, 0x80FFFFFFu);
    canvas->markContent(target);

    // The next picture arrives while the frame is being drawn like the marked one.
    canvas->setRedrawCheck(true);
    canvas->clear(0xFF808080u);
    ASSERT_TRUE(canvas->upload(picture, blue.data(), kWidth * 4, !param.translucent));
    drawFrame(*canvas, picture, besideLater);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(canvas->readPixels(target, pixels));
    EXPECT_EQ(pixels, expected);
    // So does the check's full redraw. (With the fill beside it the changed areas cover this
    // small target whole, which is drawn whole and needs no check.)
    EXPECT_EQ(canvas->redrawCheck().checkedFrames, param.fillBeside ? 0u : 1u);
    EXPECT_EQ(canvas->redrawCheck().differingFrames, 0u);
    canvas->destroyTexture(picture);
    canvas->destroyTexture(target);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CoveredClear,
    ::testing::Values(CoverCase{"opaque picture", false, 255, false, CanvasBlend::Blend},
                      CoverCase{"picture copied as it is", true, 255, false, CanvasBlend::None},
                      CoverCase{"translucent picture", true, 255, false, CanvasBlend::Blend},
                      CoverCase{"opaque picture at half alpha", false, 128, false, CanvasBlend::Blend},
                      CoverCase{"opaque picture added", false, 255, false, CanvasBlend::Add},
                      CoverCase{"a fill beside it changes too", false, 255, true, CanvasBlend::Blend}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return Test::caseName(info.param.name); });

// A changed fill that reaches one pixel past an edge of a changed opaque picture drawn first: the
// area drawn again is their box, which the picture covers but for that strip, so the strip must
// still meet the clear and not the marked frame's pixels.
struct EdgeCase {
    const char* name;
    CanvasRect fill; // overlaps the picture at {2, 2, 6, 4}
};

void PrintTo(const EdgeCase& c, std::ostream* out) {
    *out << c.name;
}

class CoveredEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(CoveredEdge, OnePixelBeyondThePictureMeetsTheClear) {
    constexpr int kWidth = 10, kHeight = 8;
    const std::vector<uint32_t> red(24, 0xFFC00000u), blue(24, 0xFF0000C0u);
    const auto drawFrame = [&](Canvas& canvas, CanvasTexture* picture, uint32_t fillColour) {
        canvas.clear(0xFF808080u);
        CanvasCopy whole;
        whole.srcW = 6;
        whole.srcH = 4;
        whole.dst = {2, 2, 6, 4};
        canvas.copy(picture, whole);
        canvas.fill(GetParam().fill, fillColour, CanvasBlend::Blend);
    };
    std::vector<uint32_t> expected, pixels;
    {
        auto fresh = Canvas::create(scalarBlitters());
        CanvasTexture* target = fresh->createTexture(kWidth, kHeight, CanvasTextureKind::Screen);
        CanvasTexture* picture = fresh->createTexture(6, 4, CanvasTextureKind::Streaming);
        ASSERT_TRUE(fresh->upload(picture, blue.data(), 24, true));
        ASSERT_TRUE(fresh->setTarget(target));
        drawFrame(*fresh, picture, 0x8000FF00u);
        ASSERT_TRUE(fresh->readPixels(target, expected));
        fresh->destroyTexture(picture);
        fresh->destroyTexture(target);
    }
    auto canvas = Canvas::create(scalarBlitters());
    CanvasTexture* target = canvas->createTexture(kWidth, kHeight, CanvasTextureKind::Screen);
    CanvasTexture* picture = canvas->createTexture(6, 4, CanvasTextureKind::Streaming);
    ASSERT_TRUE(canvas->upload(picture, red.data(), 24, true));
    ASSERT_TRUE(canvas->setTarget(target));
    canvas->markContent(target);
    drawFrame(*canvas, picture, 0x80FFFFFFu);
    canvas->markContent(target);

    canvas->clear(0xFF808080u);
    ASSERT_TRUE(canvas->upload(picture, blue.data(), 24, true));
    drawFrame(*canvas, picture, 0x8000FF00u);
    ASSERT_TRUE(canvas->readPixels(target, pixels));
    EXPECT_EQ(pixels, expected);
    canvas->destroyTexture(picture);
    canvas->destroyTexture(target);
}

INSTANTIATE_TEST_SUITE_P(Frames, CoveredEdge,
                         ::testing::Values(EdgeCase{"left", {1, 3, 4, 2}}, EdgeCase{"right", {5, 3, 4, 2}},
                                           EdgeCase{"top", {3, 1, 3, 3}}, EdgeCase{"bottom", {3, 4, 3, 3}}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                             return Test::caseName(info.param.name);
                         });

// The scalar pixel loops, but the next g_spoiledDraws calls of any of them leave their first
// pixel in another colour: a frame drawn wrong on purpose.
int g_spoiledDraws = 0;

void spoil(uint32_t* pixel, int) {
    if (g_spoiledDraws > 0) {
        --g_spoiledDraws;
        *pixel ^= 0x00FFFFFFu;
    }
}

const BlitterTable& spoilingBlitters() {
    return HookedBlitters<spoil>::table("spoiling");
}

struct WrongCase {
    const char* name;
    bool pictureChanges; // else the fill beside it
};

void PrintTo(const WrongCase& c, std::ostream* out) {
    *out << c.name;
}

class WronglyDrawnFrame : public ::testing::TestWithParam<WrongCase> {};

// The check against full redraws counts a frame drawn wrong: one drawn again in part, and one
// drawn whole over a clear left out under a picture that covers the target (a movie under the
// title, whose every frame is a new picture). Its first pixel drawn is spoiled on purpose.
TEST_P(WronglyDrawnFrame, IsCountedByTheRedrawCheck) {
    constexpr int kWidth = 8, kHeight = 4;
    const std::vector<uint32_t> red(kWidth * kHeight, 0xFFC00000u), blue(kWidth * kHeight, 0xFF0000C0u);
    const auto drawFrame = [&](Canvas& canvas, CanvasTexture* picture, uint32_t fillColour) {
        canvas.clear(0xFF808080u);
        CanvasCopy whole;
        whole.srcW = kWidth;
        whole.srcH = kHeight;
        whole.dst = {0, 0, kWidth, kHeight};
        canvas.copy(picture, whole);
        canvas.fill({1, 1, 2, 2}, fillColour, CanvasBlend::Blend);
    };
    auto canvas = Canvas::create(spoilingBlitters());
    CanvasTexture* target = canvas->createTexture(kWidth, kHeight, CanvasTextureKind::Screen);
    CanvasTexture* picture = canvas->createTexture(kWidth, kHeight, CanvasTextureKind::Streaming);
    ASSERT_TRUE(canvas->upload(picture, red.data(), kWidth * 4, true));
    ASSERT_TRUE(canvas->setTarget(target));
    canvas->markContent(target);
    drawFrame(*canvas, picture, 0x80FFFFFFu);
    canvas->markContent(target);

    canvas->setRedrawCheck(true);
    const bool pictureChanges = GetParam().pictureChanges;
    canvas->clear(0xFF808080u);
    if (pictureChanges) {
        ASSERT_TRUE(canvas->upload(picture, blue.data(), kWidth * 4, true));
    }
    drawFrame(*canvas, picture, pictureChanges ? 0x80FFFFFFu : 0x8000FF00u);
    g_spoiledDraws = 1;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(canvas->readPixels(target, pixels));
    EXPECT_EQ(g_spoiledDraws, 0);
    const RedrawCheck check = canvas->redrawCheck();
    EXPECT_EQ(check.checkedFrames, 1u);
    EXPECT_EQ(check.differingFrames, 1u);
    EXPECT_EQ(check.differingPixels, 1u);
    canvas->destroyTexture(picture);
    canvas->destroyTexture(target);
}

INSTANTIATE_TEST_SUITE_P(Frames, WronglyDrawnFrame,
                         ::testing::Values(WrongCase{"drawn again in part", false},
                                           WrongCase{"drawn whole over a clear left out", true}),
                         [](const ::testing::TestParamInfo<WrongCase>& info) {
                             return Test::caseName(info.param.name);
                         });

// Places that change frame after frame, then others over the same draws: each frame shows what
// drawing it whole shows, whether the canvas decides anew how to draw its places or keeps what
// it decided for the frame before.
TEST(SoftwareCanvas, OtherPlacesOverTheSameDrawsAreDrawnAgainThemselves) {
    constexpr int kWidth = 40, kHeight = 30;
    // Four small creatures at the corners of one square: any two opposite ones share a box.
    const CanvasRect corners[4] = {{5, 5, 2, 2}, {25, 20, 2, 2}, {25, 5, 2, 2}, {5, 20, 2, 2}};
    const auto drawFrame = [&](Canvas& canvas, const std::array<bool, 4>& turned) {
        canvas.clear(0xFF000000u);
        canvas.fill({0, 0, kWidth, kHeight}, 0xFF406080u, CanvasBlend::None);
        for (int i = 0; i < 4; ++i) {
            canvas.fill(corners[i], turned[static_cast<size_t>(i)] ? 0xFFFF0000u : 0xFF00FF00u,
                        CanvasBlend::None);
        }
    };
    const auto drawnWhole = [&](const std::array<bool, 4>& turned) {
        auto fresh = Canvas::create(scalarBlitters());
        CanvasTexture* target = fresh->createTexture(kWidth, kHeight, CanvasTextureKind::Screen);
        std::vector<uint32_t> pixels;
        if (fresh->setTarget(target)) {
            drawFrame(*fresh, turned);
            fresh->readPixels(target, pixels);
        }
        fresh->destroyTexture(target);
        return pixels;
    };
    auto canvas = Canvas::create(scalarBlitters());
    CanvasTexture* target = canvas->createTexture(kWidth, kHeight, CanvasTextureKind::Screen);
    ASSERT_TRUE(canvas->setTarget(target));
    canvas->setRedrawCheck(true);
    std::array<bool, 4> turned{};
    canvas->markContent(target);
    drawFrame(*canvas, turned);
    canvas->markContent(target);
    // Two opposite corners stir three times, then the other two, then the first two again.
    for (const int first : {0, 0, 0, 2, 2, 0}) {
        turned[static_cast<size_t>(first)] = !turned[static_cast<size_t>(first)];
        turned[static_cast<size_t>(first + 1)] = !turned[static_cast<size_t>(first + 1)];
        drawFrame(*canvas, turned);
        canvas->markContent(target);
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(canvas->readPixels(target, pixels));
        EXPECT_EQ(pixels, drawnWhole(turned)) << "corners " << first << " and " << first + 1;
    }
    const RedrawCheck check = canvas->redrawCheck();
    EXPECT_EQ(check.checkedFrames, 6u);
    EXPECT_EQ(check.differingPixels, 0u);
    canvas->destroyTexture(target);
}

// A draw put off reads its picture as it was when the draw was asked for: a picture that
// changes afterwards (an upload, a draw into it, its end) makes the waiting draws happen first.
TEST(SoftwareCanvas, DrawsPutOffReadTheirPicturesAsTheyWere) {
    auto canvas = Canvas::create(scalarBlitters());
    CanvasTexture* target = canvas->createTexture(6, 4, CanvasTextureKind::Screen);
    CanvasTexture* sprite = canvas->createTexture(2, 2, CanvasTextureKind::Target);
    CanvasTexture* picture = canvas->createTexture(2, 2, CanvasTextureKind::Streaming);
    ASSERT_TRUE(canvas->upload(picture, kSpriteTexels, 8, false));
    ASSERT_TRUE(canvas->setTarget(sprite));
    CanvasCopy whole = spriteAt(0);
    whole.dst = {0, 0, 2, 2};
    whole.blend = CanvasBlend::None; // the very texels
    ASSERT_TRUE(canvas->copy(picture, whole));
    ASSERT_TRUE(canvas->setTarget(target));
    canvas->markContent(target);
    drawFirstFrame(*canvas, sprite);
    canvas->markContent(target);

    drawFirstFrame(*canvas, sprite); // put off: it repeats the marked frame so far
    ASSERT_TRUE(canvas->setTarget(sprite));
    canvas->fill({0, 0, 2, 2}, 0xFF00FF00u, CanvasBlend::None); // the sprite turns green
    ASSERT_TRUE(canvas->setTarget(target));
    canvas->copy(sprite, spriteAt(3));
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(canvas->readPixels(target, pixels));
    const uint32_t g = 0xFF00FF00u, grey = 0xFF808080u;
    const std::vector<uint32_t> oldSprite = drawnDirectly(drawFirstFrame);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const size_t i = static_cast<size_t>(y * 6 + x);
            const uint32_t expected =
                (y >= 1 && y < 3 && x >= 3 && x < 5) ? g : (x < 3 ? oldSprite[i] : grey);
            EXPECT_EQ(pixels[i], expected) << x << ", " << y;
        }
    }
    canvas->destroyTexture(picture);
    canvas->destroyTexture(sprite);
    canvas->destroyTexture(target);
}

// What a frame may do to the marked picture, in the ways a game's frames do it.
enum class FrameEvent {
    Stir,        // creatures change colour: the frame is drawn again only where they are
    Repeat,      // the marked frame again
    ExtraDraw,   // one draw more than the marked frame, drawn as it comes
    ReadHalfway, // read before its last draws (a shot), which are then drawn as they come
    NewClear,    // another clear colour: every pixel is drawn anew
    NewSprite,   // the sprite the frame copies is uploaded anew
};

// Wherever the frame left a pixel other than the marked picture's, the canvas says it changed;
// and a few creatures stirring is not reported as the whole target.
TEST(SoftwareCanvas, ChangedAreasHoldEveryPixelThatChangedSinceTheMark) {
    constexpr int kW = 48, kH = 32;
    constexpr CanvasRect kCreatures[4] = {{2, 2, 5, 4}, {20, 3, 4, 6}, {35, 20, 6, 5}, {8, 24, 3, 3}};
    auto canvas = Canvas::create(scalarBlitters());
    CanvasTexture* target = canvas->createTexture(kW, kH, CanvasTextureKind::Screen);
    CanvasTexture* sprite = canvas->createTexture(2, 2, CanvasTextureKind::Streaming);
    ASSERT_TRUE(canvas->upload(sprite, kSpriteTexels, 8, false));
    ASSERT_TRUE(canvas->setTarget(target));
    uint32_t colours[4] = {0x80FF0000u, 0x8000FF00u, 0x800000FFu, 0x80FFFF00u};
    uint32_t clearColour = 0xFF808080u;
    uint32_t noise = 7;
    const auto next = [&noise] {
        noise = noise * 1664525u + 1013904223u;
        return noise >> 8;
    };
    const auto drawFrame = [&](int draws) {
        canvas->clear(clearColour);
        canvas->copy(sprite, spriteAt(10));
        for (int i = 0; i < draws; ++i) {
            canvas->fill(kCreatures[i % 4], colours[i % 4], CanvasBlend::Blend);
        }
    };
    canvas->markContent(target); // the draws are recorded from a first mark on
    drawFrame(4);
    std::vector<uint32_t> marked, pixels;
    ASSERT_TRUE(canvas->readPixels(target, marked));
    canvas->markContent(target);
    const FrameEvent changes[] = {FrameEvent::Stir,      FrameEvent::Stir,     FrameEvent::Repeat,
                                  FrameEvent::ExtraDraw, FrameEvent::Stir,     FrameEvent::ReadHalfway,
                                  FrameEvent::Stir,      FrameEvent::NewClear, FrameEvent::Stir,
                                  FrameEvent::NewSprite, FrameEvent::Stir,     FrameEvent::Stir};
    for (size_t frame = 0; frame < std::size(changes); ++frame) {
        SCOPED_TRACE(frame);
        const FrameEvent change = changes[frame];
        int draws = 4;
        if (change == FrameEvent::Stir) {
            colours[next() % 4] ^= 0x00FFFFFFu;
        } else if (change == FrameEvent::ExtraDraw) {
            draws = 5;
        } else if (change == FrameEvent::NewClear) {
            clearColour ^= 0x00102030u;
        } else if (change == FrameEvent::NewSprite) {
            const uint32_t texels[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
            ASSERT_TRUE(canvas->upload(sprite, texels, 8, false));
        }
        if (change == FrameEvent::ReadHalfway) {
            drawFrame(2);
            ASSERT_TRUE(canvas->readPixels(target, pixels));
            for (int i = 2; i < draws; ++i) {
                canvas->fill(kCreatures[i], colours[i], CanvasBlend::Blend);
            }
        } else {
            drawFrame(draws);
        }
        std::vector<PixelRect> areas;
        ASSERT_TRUE(canvas->changedAreasSinceMark(target, areas));
        ASSERT_TRUE(canvas->readPixels(target, pixels));
        int64_t covered = 0;
        for (const PixelRect& area : areas) {
            covered += pixelCount(area);
        }
        if (change == FrameEvent::Stir) {
            EXPECT_LT(covered, kW * kH / 4);
        }
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const size_t i = static_cast<size_t>(y * kW + x);
                const bool inArea = std::any_of(areas.begin(), areas.end(), [&](const PixelRect& a) {
                    return overlap(a, PixelRect{x, y, 1, 1});
                });
                if (pixels[i] != marked[i] && !inArea) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") changed outside the areas";
                    y = kH;
                    break;
                }
            }
        }
        canvas->markContent(target);
        marked = pixels;
    }
    canvas->destroyTexture(sprite);
    canvas->destroyTexture(target);
}

} // namespace
} // namespace Tavrin::Platform
