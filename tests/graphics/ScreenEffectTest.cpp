/*
 * Steps fades by hand with fixed time steps and no renderer, and checks what they report after
 * each update. A fade uses up its delay, then moves its alpha over the fade time and runs its
 * callbacks when it ends. The controller passes updates and draws on to its effects and lets go of
 * the expired ones. Completion also depends on ownership: an active fade destroyed on its own
 * still reports, one destroyed with its controller stays silent.
 */
#include "engine/graphics/ScreenEffect.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <vector>

namespace Tavrin::Test {
namespace {

using namespace Graphics;

struct FadeStep {
    float delay;
    float elapsed;
    float alpha;
    bool active;
    bool visible;
};

// The frame before any update shows nothing while the delay runs.
TEST(FadeTimeline, DelayThenFourQuarterSteps) {
    TvFadeScreenEffect fade(TvFadeScreenEffect::eFadeOut, 1.0f, 0.5f, false);
    EXPECT_TRUE(fade.isActive());
    EXPECT_FALSE(fade.isVisible());
    // One row per update of 0.25 s: two use up the 0.5 s delay, four more the 1.0 s fade. Update 2
    // ends the delay with nothing left over, so the fade turns visible while elapsed time and
    // alpha are still 0. Update 6 reaches alpha 1, and a finished fade is no longer visible.
    const std::vector<FadeStep> expected = {
        {0.25f, 0.0f, 0.0f, true, false}, {0.0f, 0.0f, 0.0f, true, true},   {0.0f, 0.25f, 0.25f, true, true},
        {0.0f, 0.5f, 0.5f, true, true},   {0.0f, 0.75f, 0.75f, true, true}, {0.0f, 1.0f, 1.0f, false, false},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        fade.update(nullptr, 0.25f);
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(fade.getDelayTime(), expected[i].delay);
        EXPECT_FLOAT_EQ(fade.getElapsedTime(), expected[i].elapsed);
        EXPECT_FLOAT_EQ(fade.getAlpha(), expected[i].alpha);
        EXPECT_EQ(fade.isActive(), expected[i].active);
        EXPECT_EQ(fade.isVisible(), expected[i].visible);
    }
}

TEST(FadeTimeline, DelayOvershootBecomesElapsedTime) {
    TvFadeScreenEffect fade(TvFadeScreenEffect::eFadeOut, 1.0f, 0.6f, false);
    // Three steps make 0.75 s: 0.6 s pays off the delay and the other 0.15 s must count as fade
    // time, or the fade would end late.
    for (int i = 0; i < 3; ++i) {
        fade.update(nullptr, 0.25f);
    }
    EXPECT_FLOAT_EQ(fade.getDelayTime(), 0.0f);
    EXPECT_NEAR(fade.getElapsedTime(), 0.15f, 1e-6f);
}

TEST(FadeTimeline, PeakAlphaLimitsAFadeIn) {
    TvFadeScreenEffect fade(TvFadeScreenEffect::eFadeIn, 1.0f, 0.0f, false);
    // For a fade-in the peak is the alpha it ends at, not where it starts: 1 - (1 - 0.5) * 0.5 =
    // 0.75 halfway, 0.5 at the end.
    fade.setPeakAlpha(0.5f);
    EXPECT_FLOAT_EQ(fade.getAlpha(), 1.0f);
    fade.update(nullptr, 0.5f);
    EXPECT_FLOAT_EQ(fade.getAlpha(), 0.75f);
    fade.update(nullptr, 0.5f);
    EXPECT_FLOAT_EQ(fade.getAlpha(), 0.5f);
    EXPECT_FALSE(fade.isActive());
}

TEST(FadeTimeline, ZeroFadeTimeAndUnknownTypeNeverStart) {
    TvFadeScreenEffect zero;
    zero.fadeIn(0.0f, 1.0f);
    EXPECT_FALSE(zero.isActive());
    EXPECT_FLOAT_EQ(zero.getAlpha(), 0.0f);

    int finished = 0;
    TvFadeScreenEffect unknown(2, 1.0f, 0.0f, true);
    unknown.addCallback([&] { ++finished; });
    for (int i = 0; i < 10; ++i) {
        unknown.update(nullptr, 0.5f);
    }
    EXPECT_FALSE(unknown.isActive());
    EXPECT_FALSE(unknown.isExpired());
    EXPECT_EQ(finished, 0);
}

TEST(ScreenEffect, CallbacksRunOnceInOrderAndTheControllerDropsTheExpiredFade) {
    TvScreenEffectController controller;
    auto fade = std::make_shared<TvFadeScreenEffect>(TvFadeScreenEffect::eFadeOut, 0.5f, 0.0f, true);
    std::vector<uint32_t> order;
    std::vector<uint32_t> ids;
    for (uint32_t n = 1; n <= 3; ++n) {
        ids.push_back(fade->addCallback([&order, n] { order.push_back(n); }));
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3}));
    controller.add(fade);
    controller.update(nullptr, 0.25f);
    EXPECT_EQ(controller.size(), 1u);
    EXPECT_TRUE(order.empty());
    controller.update(nullptr, 0.25f);
    EXPECT_EQ(controller.size(), 0u);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(fade->isExpired());
    EXPECT_FALSE(fade->start());
    // Releases the last owner; the destructor must not report again for a fade that has already
    // completed.
    fade.reset();
    EXPECT_EQ(order.size(), 3u);
}

TEST(ScreenEffect, DestroyingAnActiveFadeReportsCompletion) {
    int finished = 0;
    {
        TvFadeScreenEffect fade(TvFadeScreenEffect::eFadeIn, 1.0f, 0.0f, false);
        fade.addCallback([&] { ++finished; });
    }
    EXPECT_EQ(finished, 1);
}

// Scenes register completion callbacks and may be gone before the game manager (and its
// controller) is torn down; the teardown must not call into them.
TEST(ScreenEffect, ControllerTeardownDoesNotRunCallbacksIntoDestroyedScenes) {
    int finished = 0;
    std::weak_ptr<TvScreenEffect> watch;
    {
        TvScreenEffectController controller;
        auto fade = std::make_shared<TvFadeScreenEffect>(TvFadeScreenEffect::eFadeOut, 1.0f, 0.0f, true);
        fade->addCallback([&] { ++finished; });
        // Tells a destroyed fade from a leaked one: the count alone would also stay 0 if the fade
        // were never destroyed.
        watch = fade;
        controller.add(std::move(fade));
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(finished, 0);
}

// Logs its name when drawn, so the string shows the draw order. It starts itself because draw()
// records active effects only. The log is held by reference and must outlive the effect.
class RecordingEffect : public TvScreenEffect {
public:
    RecordingEffect(char name, uint32_t priority, std::string& log) : m_name(name), m_log(log) {
        setPriority(priority);
        start();
    }
    void update(ITavrinRenderer*, float) override {}
    void draw(ITavrinRenderer*) override {
        if (isActive()) {
            m_log += m_name;
        }
    }

private:
    char m_name;
    std::string& m_log;
};

TEST(ScreenEffect, ControllerDrawsTheLowestPriorityLast) {
    std::string log;
    TvScreenEffectController controller;
    // Higher numbers draw first, so D ends up on top. Among equals the later addition draws first,
    // C before A. B's priority does not fit a signed 32-bit integer: compared as signed it would
    // turn negative and B would come last.
    controller.add(std::make_shared<RecordingEffect>('A', 7, log));
    controller.add(std::make_shared<RecordingEffect>('B', 3'000'000'000u, log));
    controller.add(std::make_shared<RecordingEffect>('C', 7, log));
    controller.add(std::make_shared<RecordingEffect>('D', 1, log));
    controller.draw(nullptr);
    EXPECT_EQ(log, "BCAD");
}

class FillImage : public RendererTest {};

TEST_F(FillImage, CoversTheViewportWhileActiveOnly) {
    TvTexturePtr quadrants = makeQuadrants();
    TvFillImageScreenEffect effect(quadrants.get(), {8, 8, 16, 16}); // the white quadrant
    // Red would tint the white quadrant if the effect drew with the sprite's current colour. The
    // pixels must come out white, and the red must still be set afterwards.
    sprite()->setDiffuseColor({1.0f, 0.0f, 0.0f, 1.0f});
    effect.draw(renderer);
    EXPECT_EQ(pixelAt(backBuffer(), 32, 32), 0xFF000000u);
    ASSERT_TRUE(effect.start());
    effect.draw(renderer);
    Platform::Frame frame = backBuffer();
    EXPECT_EQ(pixelAt(frame, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(frame, 63, 63), 0xFFFFFFFFu);
    TvColor kept;
    sprite()->getDiffuseColor(kept);
    EXPECT_EQ(kept, (TvColor{1.0f, 0.0f, 0.0f, 1.0f}));

    TvFillImageScreenEffect whole(quadrants.get());
    whole.start();
    whole.draw(renderer);
    frame = backBuffer();
    EXPECT_EQ(pixelAt(frame, 1, 1), 0xFF000000u);  // the marked texel, stretched
    EXPECT_EQ(pixelAt(frame, 40, 8), 0xFF00FF00u); // green quadrant
}

} // namespace
} // namespace Tavrin::Test
