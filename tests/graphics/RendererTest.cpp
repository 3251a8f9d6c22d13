#include "engine/graphics/DXFont.h"
#include "engine/graphics/DXSprite.h"
#include "platform/graphics/Canvas.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <chrono>
#include <future>
#include <limits>
#include <set>
#include <thread>

namespace Tavrin::Test {
namespace {

using namespace Graphics;

TEST(GraphicsEntry, OnlyTheKnownVersionAndAnInitializedLibraryMakeARenderer) {
    EXPECT_EQ(createTavrinGraphics(0x80000002u), nullptr);
    ITavrinGraphics* graphics = createTavrinGraphics(kTavrinGraphicsVersion);
    ASSERT_NE(graphics, nullptr);
    ITavrinRenderer* renderer = reinterpret_cast<ITavrinRenderer*>(1);
    EXPECT_EQ(graphics->createRenderer(nullptr, &renderer), kTvFail);
    EXPECT_EQ(renderer, nullptr);
    TvDeviceParameters zero;
    zero.backBufferWidth = 0;
    EXPECT_LT(graphics->initialize(zero), 0);
    graphics->release();
}

class Renderer : public RendererTest {};

TEST_F(Renderer, SpriteBeginAndEndNest) {
    EXPECT_EQ(sprite()->end(), kTvFail);
    ASSERT_EQ(sprite()->begin(), kTvOk);
    ASSERT_EQ(sprite()->begin(), kTvOk);
    EXPECT_EQ(sprite()->end(), kTvOk);
    EXPECT_EQ(sprite()->getBeginCount(), 1);
    EXPECT_EQ(sprite()->end(), kTvOk);
    EXPECT_EQ(sprite()->getBeginCount(), 0);

    TvDXSprite dx;
    EXPECT_FALSE(dx.begin());
    ASSERT_TRUE(dx.create(renderer->getGraphicsDevice()));
    EXPECT_EQ(dx.getWidth(), kWidth);
    EXPECT_TRUE(dx.begin());
    EXPECT_TRUE(dx.begin());
    EXPECT_TRUE(dx.end());
    EXPECT_EQ(sprite()->getBeginCount(), 1); // still begun
    EXPECT_TRUE(dx.end());
    EXPECT_EQ(sprite()->getBeginCount(), 0);
    EXPECT_FALSE(dx.end());
}

TEST_F(Renderer, DebugFontDefaultsToSixteenPixels) {
    TvDXSprite dx;
    TvDXFont font;
    EXPECT_FALSE(font.create(&dx)); // a sprite without a device
    ASSERT_TRUE(dx.create(renderer->getGraphicsDevice()));
    ASSERT_TRUE(font.create(&dx));
    EXPECT_EQ(font.getDesc().height, 16);
    EXPECT_EQ(font.getDesc().faceName, u"ＭＳ Ｐゴシック");
    EXPECT_EQ(font.getLineHeight(), 20.0f); // a Japanese face's 1.25 em
    TvDXFontDesc between;
    between.height = 24; // no face of that size: the 16-pixel one, half as large again
    ASSERT_TRUE(font.create(&dx, &between));
    EXPECT_EQ(font.getLineHeight(), 30.0f);
    font.release();
    EXPECT_FALSE(font.drawText(0, 0, u"x", 0xFFFFFFFFu));
}

TEST_F(Renderer, LostNotResetAndResetSequence) {
    ITavrinGraphicsDevice* device = renderer->getGraphicsDevice();
    TvTexturePtr quadrants = makeQuadrants();
    EXPECT_EQ(device->testCooperativeLevel(), kTvOk);

    device->setDeviceState(TvDeviceState::Lost);
    EXPECT_EQ(device->testCooperativeLevel(), kTvDeviceLost);
    EXPECT_EQ(device->testCooperativeLevel(), kTvDeviceLost); // stays lost until given back
    EXPECT_EQ(renderer->beginScene(), kTvDeviceLost);
    EXPECT_EQ(sprite()->begin(), kTvDeviceLost);
    EXPECT_EQ(sprite()->draw(quadrants.get(), {0, 0, 16, 16}, nullptr), kTvDeviceLost);
    EXPECT_EQ(sprite()->drawFill({}, {0, 0, 8, 8}), kTvDeviceLost);
    EXPECT_EQ(renderer->present(), kTvDeviceLost);
    TvViewport viewport;
    EXPECT_EQ(device->getViewport(viewport), kTvDeviceLost);
    EXPECT_EQ(renderer->reset(parameters), kTvDeviceLost);
    device->setDeviceState(TvDeviceState::Ok); // refused: only a reset brings it back
    EXPECT_EQ(device->getDeviceState(), TvDeviceState::Lost);

    device->setDeviceState(TvDeviceState::NotReset);
    EXPECT_EQ(device->testCooperativeLevel(), kTvDeviceNotReset);
    EXPECT_EQ(renderer->beginScene(), kTvDeviceLost);
    TvDeviceParameters bigger = parameters;
    bigger.backBufferWidth = 96;
    ASSERT_EQ(renderer->reset(bigger), kTvOk);
    EXPECT_EQ(device->testCooperativeLevel(), kTvOk);
    ASSERT_EQ(device->getViewport(viewport), kTvOk);
    EXPECT_EQ(viewport.width, 96u);
    EXPECT_EQ(viewport.height, kHeight);

    // Textures survive the reset.
    ASSERT_EQ(renderer->beginScene(), kTvOk);
    ASSERT_EQ(sprite()->draw(quadrants.get(), {0, 0, 16, 16}, nullptr), kTvOk);
    ASSERT_EQ(renderer->endScene(), kTvOk);
    EXPECT_EQ(pixelAt(backBuffer(), 12, 12), 0xFFFFFFFFu);
}

TEST_F(Renderer, WindowResetSignalLosesTheDeviceUntilReset) {
    ITavrinGraphicsDevice* device = renderer->getGraphicsDevice();
    Platform::signalGraphicsDeviceReset();
    EXPECT_EQ(device->testCooperativeLevel(), kTvDeviceLost);
    EXPECT_EQ(device->testCooperativeLevel(), kTvDeviceNotReset);
    ASSERT_EQ(renderer->reset(parameters), kTvOk);
    EXPECT_EQ(device->testCooperativeLevel(), kTvOk);
}

TEST_F(Renderer, SceneAndPresentHandTheFrameToTheWindow) {
    Platform::Frame stale;
    Platform::frameMailbox().take(stale);
    EXPECT_FALSE(renderer->getPresentedFrame(stale));
    EXPECT_EQ(renderer->endScene(), kTvFail);
    ASSERT_EQ(renderer->beginScene(), kTvOk);
    EXPECT_EQ(renderer->beginScene(), kTvFail);
    renderer->clear(TvClearFlags::eTarget, 0xFF112233u, 1.0f, 0);
    renderer->clear(TvClearFlags::eZBuffer, 0xFFFFFFFFu, 1.0f, 0); // no colour flag: nothing
    ASSERT_EQ(renderer->endScene(), kTvOk);
    ASSERT_EQ(renderer->present(), kTvOk);

    Platform::Frame posted;
    ASSERT_TRUE(Platform::frameMailbox().take(posted));
    EXPECT_FALSE(Platform::frameMailbox().take(posted));
    ASSERT_EQ(posted.width, static_cast<int>(kWidth));
    EXPECT_EQ(posted.argb.size(), size_t{kWidth} * kHeight);
    EXPECT_EQ(posted.argb.front(), 0xFF112233u);
    Platform::Frame kept;
    ASSERT_TRUE(renderer->getPresentedFrame(kept));
    EXPECT_EQ(kept.argb, posted.argb);
}

// An idle screen costs the window nothing: a frame equal to the last one is kept, not posted
// again, except right after a reset, when the window may have lost what it showed.
TEST_F(Renderer, OnlyChangedFramesArePostedToTheWindow) {
    Platform::Frame taken;
    auto presentCleared = [&](uint32_t argb) {
        renderer->clear(TvClearFlags::eTarget, argb, 1.0f, 0);
        ASSERT_EQ(renderer->present(), kTvOk);
    };
    presentCleared(0xFF000000u);
    ASSERT_TRUE(Platform::frameMailbox().take(taken));
    presentCleared(0xFF000000u);
    EXPECT_FALSE(Platform::frameMailbox().take(taken));
    presentCleared(0xFF445566u);
    ASSERT_TRUE(Platform::frameMailbox().take(taken));
    EXPECT_EQ(taken.argb.back(), 0xFF445566u);
    Platform::Frame kept;
    ASSERT_TRUE(renderer->getPresentedFrame(kept));
    EXPECT_EQ(kept, taken);

    renderer->getGraphicsDevice()->setDeviceState(TvDeviceState::NotReset);
    ASSERT_EQ(renderer->reset(parameters), kTvOk);
    presentCleared(0xFF445566u);
    ASSERT_TRUE(Platform::frameMailbox().take(taken));
    EXPECT_EQ(taken.argb.front(), 0xFF445566u);
}

// The frame is judged unchanged from its draws; a texture changed between two frames drawn
// the same way must still reach the window.
TEST_F(Renderer, ATextureChangedUnderTheSameDrawsIsPosted) {
    TvTexturePtr texture = makeTexture(2, 2, [](uint32_t, uint32_t) { return 0xFF00FF00u; });
    Platform::Frame taken;
    auto presentFrame = [&] {
        renderer->clear(TvClearFlags::eTarget, 0xFF000000u, 1.0f, 0);
        ASSERT_EQ(sprite()->draw(texture.get(), {4, 4, 6, 6}, nullptr), kTvOk);
        ASSERT_EQ(renderer->present(), kTvOk);
    };
    presentFrame();
    ASSERT_TRUE(Platform::frameMailbox().take(taken));
    presentFrame();
    presentFrame();
    EXPECT_FALSE(Platform::frameMailbox().take(taken));
    const uint32_t red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
    ASSERT_EQ(texture->update(red, 8, TvTextureFormats::eA8R8G8B8), kTvOk);
    presentFrame();
    ASSERT_TRUE(Platform::frameMailbox().take(taken));
    EXPECT_EQ(pixelAt(taken, 5, 5), 0xFFFF0000u);
}

// With nothing to show frames on, a present copies nothing out and posts nothing; the frame
// stays readable until the next one is drawn, and reaches the window once one shows frames.
TEST_F(Renderer, AnUnshownFrameIsReadOnlyWhenAsked) {
    struct ShownAgain {
        ~ShownAgain() { Platform::frameMailbox().setShown(true); }
    } shownAgain;
    TvTexturePtr texture = makeTexture(2, 2, [](uint32_t, uint32_t) { return 0xFF00FF00u; });
    Platform::Frame taken;
    Platform::frameMailbox().take(taken);
    Platform::frameMailbox().setShown(false);
    auto drawFrame = [&](uint32_t argb) {
        renderer->clear(TvClearFlags::eTarget, argb, 1.0f, 0);
        ASSERT_EQ(sprite()->draw(texture.get(), {4, 4, 6, 6}, nullptr), kTvOk);
    };
    drawFrame(0xFF000000u);
    ASSERT_EQ(renderer->present(), kTvOk);
    EXPECT_FALSE(Platform::frameMailbox().take(taken));
    Platform::Frame first;
    ASSERT_TRUE(renderer->getPresentedFrame(first));
    Platform::Frame expected;
    ASSERT_TRUE(renderer->readBackBuffer(expected));
    EXPECT_EQ(first, expected);
    EXPECT_EQ(pixelAt(first, 5, 5), 0xFF00FF00u);

    // The same frame again, then a different one: each is the presented frame.
    drawFrame(0xFF000000u);
    ASSERT_EQ(renderer->present(), kTvOk);
    Platform::Frame again;
    ASSERT_TRUE(renderer->getPresentedFrame(again));
    EXPECT_EQ(again, first);
    drawFrame(0xFF445566u);
    ASSERT_EQ(renderer->present(), kTvOk);
    ASSERT_TRUE(renderer->getPresentedFrame(again));
    EXPECT_EQ(again.argb.front(), 0xFF445566u);
    EXPECT_EQ(pixelAt(again, 5, 5), 0xFF00FF00u);
    // Drawn over since: the presented frame is gone, and is not passed off as the new one.
    drawFrame(0xFF000000u);
    EXPECT_FALSE(renderer->getPresentedFrame(again));
    EXPECT_FALSE(Platform::frameMailbox().take(taken));

    // Shown again: the frame left unread goes out even though it repeats the last present.
    drawFrame(0xFF445566u);
    ASSERT_EQ(renderer->present(), kTvOk);
    Platform::frameMailbox().setShown(true);
    drawFrame(0xFF445566u);
    ASSERT_EQ(renderer->present(), kTvOk);
    ASSERT_TRUE(Platform::frameMailbox().take(taken));
    EXPECT_EQ(taken.argb.front(), 0xFF445566u);
    EXPECT_EQ(pixelAt(taken, 5, 5), 0xFF00FF00u);
    ASSERT_TRUE(renderer->getPresentedFrame(again));
    EXPECT_EQ(again, taken);
}

// A frame that differs from the one before in a few places is copied out only where it
// changed over the last two frames (the spare it goes into holds the frame before the last);
// where the canvas cannot vouch for the spare (the first frame, one nobody showed, a reset,
// a new size) the whole frame is copied. Whichever way, the window gets the whole picture.
TEST_F(Renderer, FramesCopiedOutInPartAreWholePictures) {
    struct ShownAgain {
        ~ShownAgain() { Platform::frameMailbox().setShown(true); }
    } shownAgain;
    // Four 8 x 8 pictures side by side, each with a pattern of its own.
    auto texel = [](uint32_t salt) {
        return [salt](uint32_t x, uint32_t y) {
            return 0xFF000000u | ((x * 37u + y * 101u + salt) * 2654435761u >> 8);
        };
    };
    TvTexturePtr sheet = makeTexture(32, 8, texel(0));
    enum class Event { None, Unshown, Reset, Resize, NewSheet };
    struct Step {
        const char* what;
        int creature; // -1: none stirs
        int picture;
        Event event;
    };
    const Step steps[] = {
        {"first frame", -1, 0, Event::None},
        {"one creature stirs", 0, 1, Event::None},
        {"another stirs elsewhere", 1, 2, Event::None},
        {"the first stirs again", 0, 2, Event::None},
        {"nothing stirs", -1, 0, Event::None},
        {"a third stirs after a still frame", 2, 3, Event::None},
        {"a frame nobody shows", 0, 3, Event::Unshown},
        {"shown again", 1, 1, Event::None},
        {"a stir after it", 2, 0, Event::None},
        {"after a reset", 0, 0, Event::Reset},
        {"a stir after the reset", 1, 3, Event::None},
        {"a smaller back buffer", 2, 2, Event::Resize},
        {"a stir at the new size", 0, 1, Event::None},
        {"the sheet changes under the same draws", -1, 0, Event::NewSheet},
        {"a stir after that", 1, 0, Event::None},
        {"and another elsewhere", 2, 1, Event::None},
    };
    const float places[3][2] = {{2, 2}, {36, 6}, {14, 30}};
    int pictures[3] = {0, 0, 0};
    Platform::Frame taken;
    Platform::frameMailbox().take(taken);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.creature >= 0) {
            pictures[step.creature] = step.picture;
        }
        switch (step.event) {
        case Event::None:
        case Event::Unshown:
            break;
        case Event::Reset:
        case Event::Resize:
            if (step.event == Event::Resize) {
                parameters.backBufferWidth = 48;
                parameters.backBufferHeight = 40;
            }
            renderer->getGraphicsDevice()->setDeviceState(TvDeviceState::NotReset);
            ASSERT_EQ(renderer->reset(parameters), kTvOk);
            break;
        case Event::NewSheet:
            sheet = makeTexture(32, 8, texel(12345));
            break;
        }
        Platform::frameMailbox().setShown(step.event != Event::Unshown);
        renderer->clear(TvClearFlags::eTarget, 0xFF203040u, 1.0f, 0);
        for (int i = 0; i < 3; ++i) {
            const float x = places[i][0], y = places[i][1];
            const TvRectangle src{pictures[i] * 8.0f, 0.0f, pictures[i] * 8.0f + 8.0f, 8.0f};
            ASSERT_EQ(sprite()->draw(sheet.get(), {x, y, x + 8.0f, y + 8.0f}, &src), kTvOk);
        }
        ASSERT_EQ(renderer->present(), kTvOk);
        Platform::frameMailbox().setShown(true);
        const Platform::Frame whole = backBuffer();
        Platform::Frame presented;
        ASSERT_TRUE(renderer->getPresentedFrame(presented));
        EXPECT_EQ(presented, whole);
        if (Platform::frameMailbox().take(taken)) {
            EXPECT_EQ(taken, whole);
        }
    }
}

TEST_F(Renderer, DrawRejectsBadTexturesAndKeepsSpriteState) {
    EXPECT_EQ(sprite()->draw(nullptr, {0, 0, 1, 1}, nullptr), kTvInvalidArgument);
    EXPECT_EQ(sprite()->renderSprite(nullptr, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0), kTvInvalidArgument);
    EXPECT_EQ(sprite()->getTextureBlendMode(), TvTextureBlendModes::eAlphaBlend);
    EXPECT_EQ(sprite()->getDiffuseBlendMode(), TvTextureBlendModes::eModulate);
    TvColor color{0.1f, 0.2f, 0.3f, 0.4f};
    sprite()->setDiffuseColor(color);
    TvColor read;
    sprite()->getDiffuseColor(read);
    EXPECT_EQ(read, color);
    // A render target cannot be a plain texture, and a plain texture is no render target.
    TvTexturePtr plain = makeQuadrants();
    EXPECT_EQ(renderer->setRenderTarget(plain.get()), kTvInvalidArgument);
    EXPECT_EQ(plain->update(nullptr, 64, TvTextureFormats::eA8R8G8B8), kTvInvalidArgument);
    TvTexturePtr target;
    EXPECT_EQ(textures()->createRenderTarget(target.put(), 8, 8, 21), kTvInvalidArgument);
}

TEST_F(Renderer, OpaqueUploadIgnoresTheTopByte) {
    TvTexturePtr texture;
    ASSERT_EQ(textures()->createDynamicTexture(texture.put(), 2, 1), kTvOk);
    const uint32_t frame[2] = {0x00102030u, 0x7F405060u};
    ASSERT_EQ(texture->update(frame, 8, TvTextureFormats::eX8R8G8B8), kTvOk);
    std::vector<uint32_t> pixels;
    ASSERT_EQ(texture->readPixels(pixels), kTvOk);
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF102030u, 0xFF405060u}));
}

// The back buffer has no alpha channel: a clear to transparent black must not leave holes in
// a screen capture that is later drawn with alpha blending.
TEST_F(Renderer, ScreenCaptureOfATransparentClearIsOpaque) {
    ASSERT_EQ(renderer->clear(TvClearFlags::eTarget, 0x00000000u, 1.0f, 0), kTvOk);
    sprite()->drawFill({1.0f, 0.0f, 0.0f, 0.5f}, {0, 0, 8, 8});
    TvTexturePtr capture;
    ASSERT_EQ(textures()->createDynamicTexture(capture.put(), kWidth, kHeight), kTvOk);
    ASSERT_EQ(textures()->copyScreenToTexture(capture.get()), kTvOk);
    std::vector<uint32_t> pixels;
    ASSERT_EQ(capture->readPixels(pixels), kTvOk);
    EXPECT_EQ(pixels[0] >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((pixels[0] >> 16) & 0xFF), 128, 1); // half red over black
    EXPECT_EQ(pixels[0] & 0xFFFFu, 0u);
    EXPECT_EQ(pixels.back(), 0xFF000000u);
}

TEST_F(Renderer, TextureFilterChoosesNearestOrLinearStretching) {
    TvTexturePtr pair = makeTexture(2, 1, [](uint32_t x, uint32_t) { return x ? 0xFFFFFFFFu : 0xFF000000u; });
    auto distinctGreys = [&] {
        sprite()->draw(pair.get(), {0, 0, 32, 1}, nullptr);
        const Platform::Frame frame = backBuffer();
        std::set<uint32_t> seen(frame.argb.begin(), frame.argb.begin() + 32);
        return seen.size();
    };
    EXPECT_EQ(distinctGreys(), 2u);
    renderer->setTextureFilter(TvTextureFilters::eLinear, TvTextureFilters::eLinear);
    EXPECT_GT(distinctGreys(), 2u);
}

// Tiles placed at fractional, scaled positions share their edges: rounding each edge alone
// leaves neither a gap nor an overlap where truncating position and size separately would.
TEST_F(Renderer, NeighbouringFractionalQuadsLeaveNoGap) {
    TvTexturePtr white = makeTexture(1, 1, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    renderer->clear(TvClearFlags::eTarget, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(sprite()->draw(white.get(), {0.6f, 0, 10.3f, 2}, nullptr), kTvOk);
    ASSERT_EQ(sprite()->draw(white.get(), {10.3f, 0, 20.9f, 2}, nullptr), kTvOk);
    ASSERT_EQ(sprite()->drawFill({1, 1, 1, 1}, {0.6f, 2, 10.3f, 4}), kTvOk);
    ASSERT_EQ(sprite()->drawFill({1, 1, 1, 1}, {10.3f, 2, 20.9f, 4}), kTvOk);
    const Platform::Frame frame = backBuffer();
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(pixelAt(frame, 0, y), 0xFF000000u) << y;
        for (int x = 1; x < 21; ++x) {
            EXPECT_EQ(pixelAt(frame, x, y), 0xFFFFFFFFu) << x << "," << y;
        }
        EXPECT_EQ(pixelAt(frame, 21, y), 0xFF000000u) << y;
    }
}

// Script numbers and markup positions can be far beyond any screen. Such an edge used to be
// turned into an int without a limit: the fill covered nothing and the width overflowed.
TEST_F(Renderer, FarOffEdgesDoNotOverflowPixelCoordinates) {
    TvTexturePtr white = makeTexture(1, 1, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    renderer->clear(TvClearFlags::eTarget, 0xFF000000u, 1.0f, 0);
    ASSERT_EQ(sprite()->drawFill({1, 1, 1, 1}, {10, 0, 3e9f, 2}), kTvOk);
    ASSERT_EQ(sprite()->drawFill({1, 1, 1, 1}, {0, 4, std::numeric_limits<float>::quiet_NaN(), 6}), kTvOk);
    // Stretched a billion times: what it shows is open, but it must not overflow either.
    EXPECT_EQ(sprite()->draw(white.get(), {30, 8, 3e9f, 10}, nullptr), kTvOk);
    const Platform::Frame frame = backBuffer();
    EXPECT_EQ(pixelAt(frame, 9, 0), 0xFF000000u);
    EXPECT_EQ(pixelAt(frame, 10, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(frame, 63, 1), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(frame, 0, 4), 0xFF000000u);
}

// A rotated sprite a script places far off, stretches into a long thin line or turns by a huge
// angle: its corner, centre and turn were turned into ints without a limit.
TEST_F(Renderer, FarOffRotatedDrawsDoNotOverflowPixelCoordinates) {
    TvTexturePtr white = makeTexture(2, 2, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    constexpr float kFar = 2147483648.0f; // 2^31
    struct Case {
        const char* name;
        TvRectangle dst;
        float angle;
    };
    const Case nothingShown[] = {
        {"RightOf", {kFar, 0, kFar + 512, 32}, 0.5f},
        {"LeftOf", {-kFar - 512, 0, -kFar, 32}, 0.5f},
        {"Below", {0, kFar, 32, kFar + 512}, 0.5f},
        {"Above", {0, -kFar - 512, 32, -kFar}, 0.5f},
        {"LongerThanAnInt", {-3e9f, 40, 3e9f, 40.001f}, 0.5f},
    };
    for (const Case& c : nothingShown) {
        SCOPED_TRACE(c.name);
        renderer->clear(TvClearFlags::eTarget, 0xFF000000u, 1.0f, 0);
        EXPECT_EQ(sprite()->drawCenterRotationZ(white.get(), c.dst, nullptr, c.angle), kTvOk);
        EXPECT_EQ(sprite()->renderSprite(white.get(), c.dst.left, c.dst.top, 0, 0, 0, 0, 1, 1, c.angle, 0,
                                         0xFFFFFFFFu),
                  kTvOk);
        const Platform::Frame frame = backBuffer();
        for (size_t i = 0; i < frame.argb.size(); ++i) {
            ASSERT_EQ(frame.argb[i], 0xFF000000u) << i;
        }
    }
    // A line ten million pixels long through the screen, turned a little: its middle is drawn.
    renderer->clear(TvClearFlags::eTarget, 0xFF000000u, 1.0f, 0);
    EXPECT_EQ(sprite()->drawCenterRotationZ(white.get(), {-5e6f, 10, 5e6f, 11}, nullptr, 1e-8f), kTvOk);
    // Turned by a huge angle, a square is drawn somewhere about its centre.
    EXPECT_EQ(sprite()->drawCenterRotationZ(white.get(), {20, 30, 36, 46}, nullptr, 3e38f), kTvOk);
    const Platform::Frame frame = backBuffer();
    EXPECT_EQ(pixelAt(frame, 32, 10), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(frame, 32, 11), 0xFF000000u);
    EXPECT_EQ(pixelAt(frame, 28, 38), 0xFFFFFFFFu);
}

// A script can scale a sprite to any size: a rotation or a smooth stretch may not ask for a
// working picture as large as the whole destination (here about 14 GiB).
TEST_F(Renderer, HugeRotatedOrSmoothlyStretchedDrawsNeedNoHugeWorkingPicture) {
    TvTexturePtr white = makeTexture(2, 2, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    renderer->clear(TvClearFlags::eTarget, 0xFF000000u, 1.0f, 0);
    EXPECT_TRUE(tvFailed(sprite()->drawCenterRotationZ(white.get(), {0, 0, 60000, 60000}, nullptr, 0.5f)));
    renderer->setTextureFilter(TvTextureFilters::eLinear, TvTextureFilters::eLinear);
    EXPECT_EQ(sprite()->draw(white.get(), {0, 0, 60000, 60000}, nullptr), kTvOk);
    EXPECT_EQ(pixelAt(backBuffer(), 10, 10), 0xFFFFFFFFu);
    // What lies on the target is the part of the picture that belongs there, mirroring kept.
    TvTexturePtr halves =
        makeTexture(2, 1, [](uint32_t x, uint32_t) { return x ? 0xFF0000FFu : 0xFFFF0000u; });
    renderer->setTextureFilter(TvTextureFilters::ePoint, TvTextureFilters::ePoint);
    ASSERT_EQ(sprite()->draw(halves.get(), {-29968, 0, 30032, 600}, nullptr), kTvOk); // halves meet at x 32
    Platform::Frame frame = backBuffer();
    EXPECT_EQ(pixelAt(frame, 31, 5), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(frame, 32, 5), 0xFF0000FFu);
    ASSERT_EQ(sprite()->draw(halves.get(), {30032, 0, -29968, 600}, nullptr), kTvOk); // mirrored
    frame = backBuffer();
    EXPECT_EQ(pixelAt(frame, 31, 5), 0xFF0000FFu);
    EXPECT_EQ(pixelAt(frame, 32, 5), 0xFFFF0000u);
}

// Stretching an opaque red texel next to a transparent black one must fade the red out, not
// darken it: the transparent texel's colour may not leak into the edge.
TEST_F(Renderer, LinearStretchingLeavesNoDarkFringes) {
    TvTexturePtr edge = makeTexture(2, 1, [](uint32_t x, uint32_t) { return x ? 0x00000000u : 0xFFFF0000u; });
    renderer->setTextureFilter(TvTextureFilters::eLinear, TvTextureFilters::eLinear);
    renderer->clear(TvClearFlags::eTarget, 0xFFFFFFFFu, 1.0f, 0);
    ASSERT_EQ(sprite()->draw(edge.get(), {0, 0, 16, 1}, nullptr), kTvOk);
    const Platform::Frame frame = backBuffer();
    EXPECT_EQ(pixelAt(frame, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(frame, 15, 0), 0xFFFFFFFFu);
    std::set<uint32_t> greens;
    for (int x = 0; x < 16; ++x) {
        const uint32_t p = pixelAt(frame, x, 0);
        EXPECT_GE((p >> 16) & 0xFF, 250u) << x; // red stays (near) full: no black mixed in
        EXPECT_EQ((p >> 8) & 0xFF, p & 0xFF) << x;
        greens.insert((p >> 8) & 0xFF);
    }
    EXPECT_GT(greens.size(), 3u); // a smooth fade, not a hard edge
}

TEST_F(Renderer, TexturesOutliveTheRendererAsEmptyShells) {
    TvTexturePtr quadrants = makeQuadrants();
    renderer->release();
    renderer = nullptr;
    std::vector<uint32_t> pixels;
    EXPECT_EQ(quadrants->readPixels(pixels), kTvFail);
    EXPECT_EQ(quadrants->getWidth(), 16u);
    quadrants.reset(); // must not touch the destroyed renderer
}

TEST_F(Renderer, TextureMadeOnAnotherThreadDrawsOnThisOne) {
    std::vector<uint32_t> pattern(4 * 4);
    for (size_t i = 0; i < pattern.size(); ++i) {
        pattern[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x0F0F0F);
    }
    const std::vector<uint8_t> bmp = makeBmp(4, 4, pattern);
    ITavrinTexture* made = nullptr;
    TvResult result = kTvFail;
    std::thread loader(
        [&] { result = textures()->createTextureFromMemory(&made, bmp.data(), bmp.size(), u""); });
    loader.join();
    ASSERT_EQ(result, kTvOk);
    TvTexturePtr texture = TvTexturePtr::adopt(made);
    sprite()->setTextureBlendMode(TvTextureBlendModes::eNone);
    ASSERT_EQ(sprite()->draw(texture.get(), {10, 20, 14, 24}, nullptr), kTvOk);
    const Platform::Frame frame = backBuffer();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(pixelAt(frame, 10 + x, 20 + y), pattern[static_cast<size_t>(y * 4 + x)])
                << x << "," << y;
        }
    }
}

// Threads load and release textures while this one draws; the renderer's lock keeps the
// canvas consistent (run under TSan in CI).
TEST_F(Renderer, ConcurrentLoadingAndDrawing) {
    const std::vector<uint8_t> bmp = makeBmp(8, 8, std::vector<uint32_t>(64, 0xFF00FF00u));
    std::vector<std::thread> loaders;
    for (int t = 0; t < 3; ++t) {
        loaders.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                TvTexturePtr texture;
                const std::u16string name = i % 2 ? u"shared.bmp" : std::u16string();
                EXPECT_EQ(textures()->createTextureFromMemory(texture.put(), bmp.data(), bmp.size(), name),
                          kTvOk)
                    << t;
            }
        });
    }
    TvTexturePtr quadrants = makeQuadrants();
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(sprite()->draw(quadrants.get(), {0, 0, 64, 64}, nullptr), kTvOk);
    }
    for (auto& loader : loaders) {
        loader.join();
    }
    EXPECT_EQ(textures()->getTextureCount(), 1u);
    textures()->cleanTexture();
    EXPECT_EQ(textures()->getTextureCount(), 0u);
}

// A locked batch takes the renderer once for its draws: another thread's texture waits for
// its end. The frame's sprite batch (begin/end) holds nothing, since script draw callbacks run
// inside it and may wait for a loader that is making a texture.
TEST_F(Renderer, OnlyALockedBatchKeepsOtherThreadsOutAndOnlyUntilItsEnd) {
    auto makeTextureElsewhere = [this] {
        return std::async(std::launch::async, [this] {
            TvTexturePtr texture;
            return textures()->createDynamicTexture(texture.put(), 4, 4);
        });
    };
    TvTexturePtr quadrants = makeQuadrants();
    ASSERT_EQ(sprite()->begin(), kTvOk);
    std::future<TvResult> duringFrameBatch = makeTextureElsewhere();
    ASSERT_EQ(duringFrameBatch.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(duringFrameBatch.get(), kTvOk);

    std::future<TvResult> waiting;
    {
        TvSpriteBatchLock batch(sprite());
        TvSpriteBatchLock nested(sprite());
        waiting = makeTextureElsewhere();
        EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
        EXPECT_EQ(sprite()->draw(quadrants.get(), {0, 0, 16, 16}, nullptr), kTvOk);
    }
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), kTvOk);
    EXPECT_EQ(sprite()->end(), kTvOk);
    EXPECT_EQ(pixelAt(backBuffer(), 12, 3), 0xFF00FF00u);
}

// Locked batches drawn on one thread while a loader thread makes textures of every kind (a
// large picture decoded on the workers among them) and draws them; run under TSan in CI.
TEST_F(Renderer, LockedBatchesDrawWhileALoaderUploadsTextures) {
    const std::vector<uint8_t> bmp = makeBmp(8, 8, std::vector<uint32_t>(64, 0xFF00FF00u));
    const std::vector<uint8_t> large =
        pngOf(Platform::Image{512, 512, std::vector<uint32_t>(size_t{512} * 512, 0xFF2040C0u)});
    TvTexturePtr quadrants = makeQuadrants();
    std::thread loader([&] {
        for (int i = 0; i < 10; ++i) {
            TvTexturePtr fromFile, big, dynamic;
            EXPECT_EQ(textures()->createTextureFromMemory(fromFile.put(), bmp.data(), bmp.size(), {}), kTvOk);
            EXPECT_EQ(textures()->createTextureFromMemory(big.put(), large.data(), large.size(), {}), kTvOk);
            ASSERT_EQ(textures()->createDynamicTexture(dynamic.put(), 4, 4), kTvOk);
            const std::vector<uint32_t> pixels(16, 0xFF000000u | static_cast<uint32_t>(i));
            EXPECT_EQ(dynamic->update(pixels.data(), 16, TvTextureFormats::eA8R8G8B8), kTvOk);
            TvSpriteBatchLock batch(sprite());
            EXPECT_EQ(sprite()->draw(big.get(), {32, 32, 48, 48}, nullptr), kTvOk);
            EXPECT_EQ(sprite()->draw(dynamic.get(), {48, 48, 52, 52}, nullptr), kTvOk);
        }
    });
    for (int i = 0; i < 100; ++i) {
        TvSpriteBatchLock batch(sprite());
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(sprite()->draw(quadrants.get(), {0, 0, 16, 16}, nullptr), kTvOk);
        }
    }
    loader.join();
    const Platform::Frame frame = backBuffer();
    EXPECT_EQ(pixelAt(frame, 12, 3), 0xFF00FF00u);
    EXPECT_EQ(pixelAt(frame, 40, 40), 0xFF2040C0u);
    EXPECT_EQ(pixelAt(frame, 50, 50), 0xFF000009u);
}

} // namespace
} // namespace Tavrin::Test
