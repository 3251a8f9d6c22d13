/*
 * Checks the popup that announces an unlocked record: its timing, the order of several records,
 * the sprite call made at chosen moments and one rendered picture compared with a stored image.
 * Ids go from the manager's bitmap into its queue, an idle notice takes the next one in update,
 * and draw then shows whatever moment the updates have reached. The fixture records sprite calls
 * instead of drawing, so the plain timeline tests need no graphics device, while the moment and
 * golden tests create one and must release the notice before the renderer.
 */
#include "game/data/record/RecordNotice.h"
#include "engine/font/BitmapFont.h"
#include "engine/font/BitmapFontLoader.h"
#include "game/data/record/RecordManager.h"
#include "game/data/record/RecordTable.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/MemoryArchive.h"
#include "tests/support/RecordingSprite.h"
#include "tests/support/TestPaths.h"
#include "tools/texture-gen/CommonTextures.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

namespace Fenmoor::Record::Test {
namespace {

namespace Graphics = Tavrin::Graphics;
using Phase = CRecordNotice::Phase;
using Tavrin::Test::RecordingSprite;

// A quarter wave: over 0 to this angle both sin and 1 - cos run from 0 to 1, which gives the
// expected fades and spin below.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// Sets bit id % 8 of byte id / 8; record 108 is bit 4 of byte 13. The unnamed namespace keeps it
// apart from helpers of the same name in other test sources.
UnlockFlags flagsWith(std::initializer_list<uint32_t> ids) {
    UnlockFlags flags{};
    for (uint32_t id : ids) {
        flags[id / 8] |= static_cast<uint8_t>(1u << (id % 8));
    }
    return flags;
}

// A notice over a recording sprite, without a texture of its own: a texture's address stands
// in, since the recording sprite never touches it.
class RecordNoticeTimeline : public ::testing::Test {
protected:
    // The texture and the last argument are empty, so draw makes no sprite call until a test
    // initializes the notice again with a texture.
    void SetUp() override { notice.initialize(&sprite, &manager, Graphics::TvTexturePtr(), nullptr); }
    // Compared with an empty previous set, each given id counts as new. The queue is filled in id
    // order whatever the order of the arguments, and a second call replaces what was still
    // waiting.
    void queue(std::initializer_list<uint32_t> ids) {
        manager.setUnlockFlags(flagsWith(ids));
        manager.enqueueNewlyUnlocked(UnlockFlags{});
    }

    // The notice holds pointers to the manager and the sprite. Declared last, it is destroyed
    // first, so those pointers stay valid for its whole life.
    RecordManager manager;
    RecordingSprite sprite;
    CRecordNotice notice;
};

// Driven at a steady 64 frames per second, a notice passes its phases at 0.8, 1.36, 1.76 and
// 3.76 s and ends at about 4.36 s (each phase may overrun by one step, whose rest it drops).
TEST_F(RecordNoticeTimeline, RunsAbout436SecondsWithItsPhaseBoundaries) {
    // 1/64 is exact in binary, so the sum in elapsed carries no rounding error.
    constexpr float kStep = 1.0f / 64.0f;
    queue({3});
    // The first update only takes the record from the queue and starts it; its time is not spent
    // on the first phase, so elapsed may begin at zero.
    notice.update(kStep);
    ASSERT_TRUE(notice.isActive());
    EXPECT_EQ(notice.getRecordID(), 3u);

    std::vector<float> phaseStarts;
    Phase phase = notice.getPhase();
    float elapsed = 0.0f;
    // The 10 second cap ends the loop if the notice never finishes.
    while (notice.isActive() && elapsed < 10.0f) {
        notice.update(kStep);
        elapsed += kStep;
        // The change that ends the notice is left out by the isActive test, so five phases give
        // four recorded starts.
        if (notice.isActive() && notice.getPhase() != phase) {
            phase = notice.getPhase();
            phaseStarts.push_back(elapsed);
        }
    }
    ASSERT_EQ(phaseStarts.size(), 4u);
    const float expected[] = {0.8f, 1.36f, 1.76f, 3.76f};
    // Carries the lateness of one phase into the limit of the next. Phase 1 is due at 0.8 s, or
    // 51.2 steps, so it starts at step 52, 0.8125 s, which is 0.0125 s late. The next phase needs
    // 36 steps for its 0.56 s and starts at 1.375 s, inside 1.36 + 0.0125 + one step.
    float overrun = 0.0f;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_GE(phaseStarts[i], expected[i] - 1e-4f) << "phase " << i + 1;
        EXPECT_LE(phaseStarts[i], expected[i] + overrun + kStep + 1e-4f) << "phase " << i + 1;
        overrun = phaseStarts[i] - expected[i];
    }
    // Five phases, each late by less than one step.
    EXPECT_NEAR(elapsed, 4.36f, 5 * kStep);
    EXPECT_FALSE(notice.isActive());
}

TEST_F(RecordNoticeTimeline, NewlyUnlockedRecordsAreShownOneAfterAnother) {
    queue({3, 5});
    std::vector<uint32_t> shown;
    // 1000 frames are about 16.7 s, ample for two notices of some 4.4 s each and for seeing that
    // nothing follows them.
    for (int i = 0; i < 1000; ++i) {
        notice.update(1.0f / 60.0f);
        // An id is noted when it differs from the last one noted, so each notice adds one entry
        // however many frames it lasts.
        if (notice.isActive() && (shown.empty() || shown.back() != notice.getRecordID())) {
            shown.push_back(notice.getRecordID());
        }
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{3, 5}));
    EXPECT_FALSE(notice.isActive());
}

TEST_F(RecordNoticeTimeline, NothingQueuedNothingShown) {
    manager.setUnlockFlags(flagsWith({3, 5}));
    manager.enqueueNewlyUnlocked(flagsWith({3, 5}));
    notice.update(0.1f);
    EXPECT_FALSE(notice.isActive());
    notice.draw(400.0f, 536.0f);
    EXPECT_TRUE(sprite.calls.empty());
}

// A popup window that failed to load leaves the notice running without a picture.
TEST_F(RecordNoticeTimeline, WithoutItsTextureTheNoticeRunsAndDrawsNothing) {
    queue({3});
    // Even a step of zero starts the queued record. The 0.4 s after it lead to the middle of the
    // spin, where a notice with a texture does draw.
    notice.update(0.0f);
    notice.update(0.4f);
    ASSERT_TRUE(notice.isActive());
    notice.draw(400.0f, 536.0f);
    EXPECT_TRUE(sprite.calls.empty());
}

// What draw makes of a chosen moment: the updates that reach it (after the one that starts the
// record), then the frame call expected at (400, 536).
struct Moment {
    const char* name;
    // One update ends at most one phase and drops the time left over, so reaching a later phase
    // takes one step for each phase before it; a single long step would stop at the next phase.
    std::vector<float> steps;
    bool rotated;
    float angle;
    // Scale of the 400 by 64 frame around its centre, from 0 to 1.
    float grow;
    int frame;
    float frameAlpha;
    float textAlpha;

    // GoogleTest finds this by argument-dependent lookup and prints the name instead of the
    // object's raw bytes.
    friend void PrintTo(const Moment& m, std::ostream* out) { *out << m.name; }
};

class RecordNoticeMoment : public RecordNoticeTimeline, public ::testing::WithParamInterface<Moment> {};

TEST_P(RecordNoticeMoment, DrawsTheFrameWithItsRectangleRotationAndAlpha) {
    const Moment& moment = GetParam();
    // A texture of the real renderer is not needed: any texture object the sprite can name.
    Graphics::ITavrinGraphics* graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
    Graphics::TvDeviceParameters parameters;
    // The device exists only so that its renderer can create a texture; the notice draws to the
    // recording sprite, so the size does not matter.
    parameters.backBufferWidth = 8;
    parameters.backBufferHeight = 8;
    ASSERT_EQ(graphics->initialize(parameters), Graphics::kTvOk);
    Graphics::ITavrinRenderer* renderer = nullptr;
    ASSERT_EQ(graphics->createRenderer(nullptr, &renderer), Graphics::kTvOk);
    Graphics::TvTexturePtr popup;
    // 1024 rows hold 16 frames of 64 rows, stacked from top to bottom.
    ASSERT_EQ(renderer->getTextureManager()->createDynamicTexture(popup.put(), 400, 1024), Graphics::kTvOk);
    // Read before the move below empties popup, so that the recorded call can still be compared
    // with it.
    Graphics::ITavrinTexture* popupAddress = popup.get();
    notice.initialize(&sprite, &manager, std::move(popup), nullptr);

    queue({108});
    notice.update(1.0f / 60.0f);
    for (float step : moment.steps) {
        notice.update(step);
    }
    EXPECT_NEAR(notice.getTextAlpha(), moment.textAlpha, 1e-4f);

    // Values unlike the ones draw sets itself, so the checks after it can tell both that draw used
    // its own state and that it restored this one.
    const Graphics::TvColor before{0.5f, 0.25f, 0.75f, 0.6f};
    sprite.setDiffuseColor(before);
    sprite.setTextureBlendMode(Graphics::TvTextureBlendModes::eAdd);
    notice.draw(400.0f, 536.0f);

    // Without a font renderer no name is drawn, which leaves the frame as the only call. It is
    // made even at scale 0, with an empty rectangle.
    ASSERT_EQ(sprite.calls.size(), 1u);
    const RecordingSprite::Call& call = sprite.calls[0];
    EXPECT_EQ(call.kind, moment.rotated ? RecordingSprite::Kind::DrawRotated : RecordingSprite::Kind::Draw);
    EXPECT_EQ(call.texture, popupAddress);
    EXPECT_NEAR(call.angle, moment.angle, 1e-3f);
    // At scale 0.5 the frame covers 300 to 500 across and 520 to 552 down.
    const float halfWidth = 200.0f * moment.grow;
    const float halfHeight = 32.0f * moment.grow;
    EXPECT_NEAR(call.destination.left, 400.0f - halfWidth, 1e-3f);
    EXPECT_NEAR(call.destination.top, 536.0f - halfHeight, 1e-3f);
    EXPECT_NEAR(call.destination.right, 400.0f + halfWidth, 1e-3f);
    EXPECT_NEAR(call.destination.bottom, 536.0f + halfHeight, 1e-3f);
    ASSERT_TRUE(call.source.has_value());
    // Frame 5 is cut from rows 320 to 384 of the texture.
    EXPECT_EQ(*call.source, (Graphics::TvRectangle{0.0f, 64.0f * static_cast<float>(moment.frame), 400.0f,
                                                   64.0f * static_cast<float>(moment.frame) + 64.0f}));
    EXPECT_EQ(call.diffuse.r, 1.0f);
    EXPECT_EQ(call.diffuse.g, 1.0f);
    EXPECT_EQ(call.diffuse.b, 1.0f);
    EXPECT_NEAR(call.diffuse.a, moment.frameAlpha, 1e-4f);
    EXPECT_EQ(call.textureBlendMode, Graphics::TvTextureBlendModes::eAlphaBlend);

    // The caller's colour and blend modes come back.
    Graphics::TvColor after;
    sprite.getDiffuseColor(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(sprite.getTextureBlendMode(), Graphics::TvTextureBlendModes::eAdd);

    // The notice belongs to the fixture and outlives this body, so it must give up its texture
    // while the renderer still exists.
    notice.release();
    renderer->release();
    graphics->release();
}

// Half way through, the eased part is 1 - cos(45°), about 0.293 of the full angle, while the size
// grows evenly and is already at 0.5.
const float kQuarterSpin = (1.0f - std::cos(0.5f * kHalfPi)) * CRecordNotice::kSpinAngle;

// In SixthFrame, 0.185 s at 0.035 s a frame is 5.28, hence frame 5; the extra 0.01 s keeps the
// moment clear of the frame boundary. Later moments pass the 0.56 s of frames with a step of 0.6,
// whose rest is dropped. Then 0.2 s is half of the 0.4 s fade-in, with alpha sin(45°), about
// 0.707, and 0.3 s is half of the 0.6 s fade-out, with alpha about 0.293. The names become parts
// of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Moments, RecordNoticeMoment,
    ::testing::Values(
        Moment{"StartOfSpinIn", {}, false, 0.0f, 0.0f, 0, 1.0f, 0.0f},
        Moment{"HalfWayThroughTheSpinIn", {0.4f}, true, kQuarterSpin, 0.5f, 0, 1.0f, 0.0f},
        Moment{"SixthFrame", {0.8f, 5 * 0.035f + 0.01f}, false, 0.0f, 1.0f, 5, 1.0f, 0.0f},
        Moment{"NameHalfFadedIn", {0.8f, 0.6f, 0.2f}, false, 0.0f, 1.0f, 15, 1.0f, std::sin(kHalfPi / 2)},
        Moment{"HalfWayThroughTheFadeOut",
               {0.8f, 0.6f, 0.4f, 2.0f, 0.3f},
               false,
               0.0f,
               1.0f,
               15,
               1.0f - std::sin(kHalfPi / 2),
               1.0f - std::sin(kHalfPi / 2)}),
    [](const ::testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

// A file that cannot be opened gives an empty vector, not an error; the font load further down
// then reports the problem.
std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The notice while it holds, drawn by the software renderer with the generated popup window
// and a small font rendered from the game's font: the last frame of the window, the medal and
// the record's Japanese name.
TEST(RecordNoticeGolden, HoldingTheNameOfARecord) {
    Graphics::ITavrinGraphics* graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
    Graphics::TvDeviceParameters parameters;
    parameters.backBufferWidth = 440;
    parameters.backBufferHeight = 96;
    ASSERT_EQ(graphics->initialize(parameters), Graphics::kTvOk);
    Graphics::ITavrinRenderer* renderer = nullptr;
    ASSERT_EQ(graphics->createRenderer(nullptr, &renderer), Graphics::kTvOk);
    {
        // The inner block ends before the renderer is released, so the font objects, which were
        // built with the renderer, are destroyed while it still exists.
        const std::filesystem::path fontDir = std::filesystem::path(Tavrin::Test::buildDir()) /
                                              "tests/game/data/record/generated/Font/record_font";
        auto fonts = std::make_shared<Tavrin::Test::MemoryArchive>();
        fonts->add(u"Font\\record_font\\record_font.fnt", readFile(fontDir / "record_font.fnt"));
        fonts->add(u"Font\\record_font\\record_font_0.png", readFile(fontDir / "record_font_0.png"));
        auto loader = std::make_shared<Tavrin::FontLib::TvBitmapFontLoader>(renderer, fonts);
        loader->setDirectory(u"Font");
        auto font = std::make_shared<Tavrin::FontLib::TvBitmapFont>(loader);
        ASSERT_EQ(font->load(u"record_font"), Tavrin::FontLib::kFontResultOk);
        auto fontRenderer = std::make_shared<Tavrin::FontLib::TvFontRenderer>(renderer, font);

        // The window is generated and encoded in memory, so the picture does not depend on a
        // texture file on disk.
        const std::vector<uint8_t> png =
            Tavrin::Tools::BmfontGen::encodePng(Tavrin::Tools::TextureGen::makePopupWindow());
        Graphics::TvTexturePtr popup;
        ASSERT_EQ(
            renderer->getTextureManager()->createTextureFromMemory(popup.put(), png.data(), png.size(), u""),
            Graphics::kTvOk);

        RecordManager manager;
        manager.setUnlockFlags(flagsWith({108}));
        manager.enqueueNewlyUnlocked(UnlockFlags{});
        // The stored image shows this name. Should the table change, the test stops here and not
        // at a puzzling image difference.
        ASSERT_EQ(std::u16string(getRecordTable()[108].name), u"湿原の試練を越えて");
        CRecordNotice notice;
        notice.initialize(renderer->getSprite(), &manager, std::move(popup), fontRenderer);
        // The zero step starts the record, the next three end the spin, the frames and the
        // fade-in, and 1.0 s lands in the middle of the 2 s hold, far from either edge.
        for (float step : {0.0f, 0.8f, 0.6f, 0.4f, 1.0f}) {
            notice.update(step);
        }
        ASSERT_EQ(notice.getPhase(), Phase::Hold);

        renderer->clear(Graphics::TvClearFlags::eTarget, 0xFF203828u, 1.0f, 0);
        ASSERT_EQ(renderer->beginScene(), Graphics::kTvOk);
        renderer->getSprite()->begin();
        // The centre of the 440 by 96 back buffer, which leaves a margin of 20 pixels at the sides
        // and 16 above and below the frame.
        notice.draw(220.0f, 48.0f);
        renderer->getSprite()->end();
        renderer->endScene();
        Tavrin::Platform::Frame frame;
        ASSERT_TRUE(renderer->readBackBuffer(frame));
        EXPECT_TRUE(Tavrin::Test::matchesGolden(frame, "record_notice_holding"));
        notice.release();
    }
    renderer->release();
    graphics->release();
}

} // namespace
} // namespace Fenmoor::Record::Test
