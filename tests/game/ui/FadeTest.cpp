/*
 * Checks how a fade turns elapsed time into the alpha of a single colour and draws that colour
 * over the viewport. A start sets the direction and length and brings back the range 0..1 and
 * black, so a range or colour of one's own has to be set after it. Updates then move the alpha
 * along a smooth step, and the fade counts as finished one update after it reaches its end.
 * Drawing uses a stub renderer that records the sprite calls, so no graphics device is needed.
 */
#include "game/ui/Fade.h"
#include "tests/support/RecordingSprite.h"

#include <gtest/gtest.h>

#include <vector>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;

constexpr uint8_t kIn = IScreenFade::eFadeIn;
constexpr uint8_t kOut = IScreenFade::eFadeOut;

TEST(Fade, UpdatesFollowTheSmoothStepInSinglePrecisionAndFinishOneUpdateAfterTheEnd) {
    struct Case {
        const char* what;
        uint8_t type;
        float seconds;
        float from, to;
        // The time steps passed to update one after another; an empty list checks the state
        // straight after the start.
        std::vector<float> steps;
        float alpha;
        bool finished;
    };
    // With t as the part of the length that has passed, the curve is t * t * (3 - 2t). At t = 0.25
    // that is 0.0625 * 2.5 = 0.15625, and a fade in shows 1 - 0.15625 = 0.84375. The range counts
    // by its width alone: from 0.25 to 1 is 0.75 wide, so a fade out gives 0.375 halfway and 0.75
    // at the end, without adding the lower bound.
    const Case cases[] = {
        {"fade in covers before any update", kIn, 1.0f, 0, 1, {}, 1.0f, false},
        {"fade out is clear before any update", kOut, 1.0f, 0, 1, {}, 0.0f, false},
        {"fade in a quarter through", kIn, 1.0f, 0, 1, {0.25f}, 0.84375f, false},
        {"fade out halfway over a narrow range", kOut, 0.7f, 0.25f, 1, {0.35f}, 0.375f, false},
        {"fade out ends at the range's width", kOut, 0.7f, 0.25f, 1, {0.35f, 0.35f}, 0.75f, false},
        {"finished one update after the end", kOut, 0.7f, 0.25f, 1, {0.35f, 0.35f, 0.01f}, 0.75f, true},
        {"a step past the end stops at the end", kIn, 0.5f, 0, 1, {2.0f}, 0.0f, false},
        {"zero-length fade in ends clear", kIn, 0.0f, 0, 1, {0.016f}, 0.0f, true},
        {"zero-length fade out ends covered", kOut, 0.0f, 0, 1, {0.016f}, 1.0f, true},
        {"zero-length fade out covers at the range's width", kOut, 0.0f, 0.5f, 0.75f, {0.016f}, 0.25f, true},
        {"type 0 clears at once", 0, 1.0f, 0, 1, {}, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFade fade;
        fade.start(c.type, c.seconds);
        // Has to follow the start, which would put the range back to 0..1.
        fade.setRange(c.from, c.to);
        for (float step : c.steps) {
            fade.update(step);
        }
        // Compared exactly, not within a tolerance, so a change in the order or precision of the
        // arithmetic can fail here.
        EXPECT_EQ(fade.getAlpha(), c.alpha);
        EXPECT_EQ(fade.isFinished(), c.finished);
    }
}

TEST(Fade, ResetClearsEverythingAndAnUpdateAfterItDoesNothingUntilTheNextStart) {
    CFade fade;
    fade.start(kOut, 1.0f);
    fade.setFadeColor(255, 255, 255);
    fade.update(1.0f);
    ASSERT_EQ(fade.getAlpha(), 1.0f);
    fade.reset();
    // After a reset the fade already counts as finished, and this update must neither revive it
    // nor change its cleared colour.
    fade.update(0.5f);
    EXPECT_TRUE(fade.isFinished());
    EXPECT_EQ(fade.getColor(), (Graphics::TvColor{0, 0, 0, 0}));
    // The range is 0..0 now; a start brings back 0..1.
    fade.start(kOut, 1.0f);
    fade.update(1.0f);
    EXPECT_EQ(fade.getAlpha(), 1.0f);
}

TEST(Fade, ColourIsTheIntegerReadAsUnsignedOver255UnclampedAndThePresetsFollowIt) {
    struct Case {
        const char* what;
        int32_t red, green, blue;
        // The channel is divided by 255 without clamping: 128 gives about 0.502 and 300 about
        // 1.176. Minus one is read as 4294967295, and the quotient of about 16843009 becomes
        // 16843010, because floats of that size are two apart.
        float storedRed;
        // 0 stands for white, 1 for black, and -1 for a colour that is neither.
        int32_t colorType;
    };
    for (const Case& c :
         {Case{"white", 255, 255, 255, 1.0f, 0}, Case{"dark red", 128, 0, 0, 0.501960814f, -1},
          Case{"over 255", 300, 0, 0, 1.17647064f, -1}, Case{"minus one", -1, 0, 0, 16843010.0f, -1},
          Case{"black", 0, 0, 0, 0.0f, 1}}) {
        SCOPED_TRACE(c.what);
        CFade fade;
        fade.setFadeColor(c.red, c.green, c.blue);
        EXPECT_EQ(fade.getColor().r, c.storedRed);
        EXPECT_EQ(fade.getFadeColorType(), c.colorType);
    }
    CFade fade;
    fade.setFadeColor(128, 0, 0);
    // An unknown preset is ignored, so the dark red stays and the type is still -1.
    fade.setFadeColorType(5);
    EXPECT_EQ(fade.getFadeColorType(), -1);
    fade.setFadeColorType(0);
    EXPECT_EQ(fade.getFadeColorType(), 0);
    fade.setFadeColorType(1);
    EXPECT_EQ(fade.getFadeColorType(), 1);
    // A start goes back to black.
    fade.setFadeColorType(0);
    fade.start(kIn, 1.0f);
    EXPECT_EQ(fade.getFadeColorType(), 1);
}

TEST(Fade, TheSceneSideFormsForwardToTheFade) {
    CFade fade;
    IScreenFade& side = fade;
    side.startFade(kOut, 0.5f);
    EXPECT_TRUE(side.isFadeActive());
    side.setFadeRange(0.0f, 0.5f);
    fade.update(0.5f);
    EXPECT_EQ(fade.getAlpha(), 0.5f);
    // Even a step of zero length counts as the update after the end, and it is what turns the fade
    // inactive.
    fade.update(0.0f);
    EXPECT_FALSE(side.isFadeActive());
}

// A renderer whose device answers the viewport query with a chosen result.
class ViewportRenderer final : public Graphics::ITavrinRenderer {
public:
    class Device final : public Graphics::ITavrinGraphicsDevice {
    public:
        Graphics::TvResult testCooperativeLevel() override { return Graphics::kTvOk; }
        Graphics::TvDeviceState getDeviceState() const override { return Graphics::TvDeviceState::Ok; }
        void setDeviceState(Graphics::TvDeviceState) override {}
        // Fills in the size even when the result is a failure, so only a caller that checks the
        // result will notice.
        Graphics::TvResult getViewport(Graphics::TvViewport& viewport) override {
            viewport.width = 640;
            viewport.height = 480;
            return result;
        }
        Graphics::ITavrinRenderer* getRenderer() override { return nullptr; }
        Graphics::TvResult result = Graphics::kTvOk;
    };

    void release() override {}
    void shutdown() override {}
    Graphics::TvResult clear(uint32_t, uint32_t, float, uint32_t) override { return Graphics::kTvOk; }
    Graphics::TvResult beginScene() override { return Graphics::kTvOk; }
    Graphics::TvResult endScene() override { return Graphics::kTvOk; }
    Graphics::TvResult present() override { return Graphics::kTvOk; }
    Graphics::TvResult reset(const Graphics::TvDeviceParameters&) override { return Graphics::kTvOk; }
    Graphics::ITavrinSprite* getSprite() override { return &sprite; }
    Graphics::ITavrinTextureManager* getTextureManager() override { return nullptr; }
    Graphics::ITavrinGraphicsDevice* getGraphicsDevice() override { return &device; }
    void setTextureFilter(int32_t, int32_t) override {}
    Graphics::TvResult setRenderTarget(Graphics::ITavrinTexture*) override { return Graphics::kTvOk; }
    Graphics::ITavrinTexture* getRenderTarget() const override { return nullptr; }
    uint32_t getBackBufferWidth() const override { return 640; }
    uint32_t getBackBufferHeight() const override { return 480; }
    bool readBackBuffer(Tavrin::Platform::Frame&) override { return false; }
    bool getPresentedFrame(Tavrin::Platform::Frame&) const override { return false; }

    Tavrin::Test::RecordingSprite sprite;
    Device device;
};

TEST(Fade, DrawsItsColourOverTheViewportAndNothingWhenClearOrWhenTheViewportFails) {
    ViewportRenderer renderer;
    CFade fade(&renderer);
    // Never started, so its alpha is still 0.
    fade.draw();
    EXPECT_TRUE(renderer.sprite.calls.empty()) << "alpha 0 draws nothing";

    fade.start(kIn, 1.0f);
    fade.setFadeColor(255, 0, 0);
    // Halfway through, the smooth step is 0.5 as well, which gives the alpha expected in the fill
    // below.
    fade.update(0.5f);
    fade.draw();
    ASSERT_EQ(renderer.sprite.calls.size(), 1u);
    const auto& fill = renderer.sprite.calls[0];
    EXPECT_EQ(fill.kind, Tavrin::Test::RecordingSprite::Kind::Fill);
    EXPECT_EQ(fill.destination, (Graphics::TvRectangle{0, 0, 640, 480}));
    EXPECT_EQ(fill.diffuse, (Graphics::TvColor{1, 0, 0, 0.5f}));
    EXPECT_EQ(renderer.sprite.getBeginCount(), 0) << "the fade neither begins nor ends the batch";

    renderer.device.result = Graphics::kTvDeviceLost;
    fade.draw();
    // Still the one fill from before: with the viewport query failing, the visible fade adds no
    // call.
    EXPECT_EQ(renderer.sprite.calls.size(), 1u);
}

} // namespace
} // namespace Fenmoor::Test
