/*
 * Tests the dungeon scene around its dungeon: the text and look of the replay overlay, the setting
 * and clearing of the game's current dungeon, and the handling of a lost and reset device. The
 * fixture gives the game a replay controller with a fixed version, player name and time stamp, and
 * sets the time zone to UTC. A test then adds a frame or picks a mode, and the scene works out its
 * overlay lines from that controller. Device events are watched through a subclass that notes them
 * on their way to the dungeon. The scenes are locals of the tests, so they are gone before
 * TearDown removes the controller.
 */
#include "game/scene/Dungeon.h"

#include "SceneTestSupport.h"
#include "game/data/replay/ReplayController.h"
#include "game/dungeon/Dungeon.h"
#include "tests/support/FloorKit/DungeonStart.h"
#include "tests/support/FloorKit/RecordingSceneSide.h"
#include "tests/support/LogCapture.h"

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

namespace Fenmoor::Test {
namespace {

using Replay::CReplayController;
using Line = Scene::CDungeon::COverlayLine;

// A dungeon scene that notes the device events it hands to its dungeon.
class NotingDungeonScene final : public Scene::CDungeon {
public:
    // Holds the events in the order they came. It also collects those sent during initialize(), so
    // a test interested in later ones clears it first.
    std::vector<std::string> forwarded;

protected:
    void forwardLostDevice() override {
        // Noted before the real forwarding runs, which still happens, so the dungeon behaves as it
        // does under the plain scene.
        forwarded.push_back("lost");
        Scene::CDungeon::forwardLostDevice();
    }
    void forwardResetDevice() override {
        forwarded.push_back("reset");
        Scene::CDungeon::forwardResetDevice();
    }
};

class DungeonSceneTest : public DrawingSceneTest {
protected:
    void SetUp() override {
        DrawingSceneTest::SetUp();
        // The scene's dungeon starts without a floor: its life is tested elsewhere.
        askForNothingToResume();
        // The overlay's date is local time: the tests read it in UTC.
        const char* zone = std::getenv("TZ");
        // The optional keeps a zone that was not set apart from one set to an empty text, so
        // TearDown can restore either as it was. The copy is made before setenv can overwrite what
        // getenv returned.
        m_previousZone = zone != nullptr ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "UTC", 1);
        tzset();
        auto controller = std::make_unique<CReplayController>(*game);
        replay = controller.get();
        game->setReplayControl(std::move(controller));
        const auto info = replay->getReplayInfo();
        info->setVersion(u"1.00");
        info->setPlayerName(u"ミナト");
        info->setTimeStamp(1281776703); // 2010-08-14 09:05:03 UTC
    }
    void TearDown() override {
        // The controller goes first, which leaves the replay pointer dangling; nothing may use it
        // after this line.
        game->setReplayControl(nullptr);
        if (m_previousZone) {
            setenv("TZ", m_previousZone->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        DrawingSceneTest::TearDown();
    }
    // The value is the play time in seconds that the overlay shows for this frame.
    void addFrame(float seconds) {
        Replay::CReplayFrame frame;
        frame.frameValue = seconds;
        replay->getReplayInfo()->getFrames().push_back(frame);
    }

    CReplayController* replay = nullptr;

private:
    std::optional<std::string> m_previousZone;
};

struct OverlayCase {
    std::string name;
    int32_t mode;
    // Whether the replay gets one frame, at 3725.9 seconds, before the lines are read.
    bool frame;
    std::vector<Line> lines;
};

class DungeonOverlayLines : public DungeonSceneTest, public testing::WithParamInterface<OverlayCase> {};

TEST_P(DungeonOverlayLines, FollowTheReplayModeAndItsCurrentFrame) {
    if (GetParam().frame) {
        addFrame(3725.9f);
    }
    replay->setMode(GetParam().mode);
    // The scene is not initialized here: the lines depend on the replay controller alone and need
    // neither a dungeon nor a renderer.
    Scene::CDungeon scene;
    EXPECT_EQ(scene.getOverlayLines(), GetParam().lines);
}

// The two lines share a row near the bottom of the 800 by 600 picture. With the overlay font's
// height of 12 they cover rows 585 to 596.
const Line kInfo{10, 585, u"ver.1.00 2010/08/14 09:05:03 ミナト"};
const Line kTime{750, 585, u"01:02:05"};

// The time needs a frame and a mode other than off; the version, date and name need playback only.
// So playback without a frame shows one line, and recording without a frame shows none.
INSTANTIATE_TEST_SUITE_P(
    Modes, DungeonOverlayLines,
    testing::Values(OverlayCase{"OffWithFrame", CReplayController::eModeOff, true, {}},
                    OverlayCase{"RecordingWithoutFrame", CReplayController::eModeRecording, false, {}},
                    OverlayCase{"RecordingWithFrame", CReplayController::eModeRecording, true, {kTime}},
                    OverlayCase{"PlaybackWithoutFrame", CReplayController::eModePlayback, false, {kInfo}},
                    OverlayCase{"PlaybackWithFrame", CReplayController::eModePlayback, true, {kInfo, kTime}}),
    [](const testing::TestParamInfo<OverlayCase>& info) { return info.param.name; });

TEST(DungeonOverlayTime, WholeSecondsAsHoursMinutesSeconds) {
    EXPECT_EQ(Scene::CDungeon::formatPlayTime(0.0f), u"00:00:00");
    // The fraction is cut off, not rounded: 59.99 stays at 59 seconds and does not become a
    // minute.
    EXPECT_EQ(Scene::CDungeon::formatPlayTime(59.99f), u"00:00:59");
    // 3725 is 1 * 3600 + 2 * 60 + 5, and the .9 is dropped.
    EXPECT_EQ(Scene::CDungeon::formatPlayTime(3725.9f), u"01:02:05");
    // 360000 is 100 * 3600. The hours do not wrap after a day and may grow past two digits.
    EXPECT_EQ(Scene::CDungeon::formatPlayTime(360000.0f), u"100:00:00");
}

TEST(DungeonOverlayTime, AStoredTimeThatIsNoPlayTimeShowsZero) {
    EXPECT_EQ(Scene::CDungeon::formatPlayTime(-5.0f), u"00:00:00");
    // NaN compares false with every number, so a check for negative values alone would let it
    // through, and converting NaN or infinity to an integer is undefined in C++.
    EXPECT_EQ(Scene::CDungeon::formatPlayTime(std::numeric_limits<float>::quiet_NaN()), u"00:00:00");
    EXPECT_EQ(Scene::CDungeon::formatPlayTime(std::numeric_limits<float>::infinity()), u"00:00:00");
}

TEST_F(DungeonSceneTest, InitializeMakesTheCurrentDungeonAndTheOverlayFontFinalizeClearsIt) {
    useRenderer();
    NotingDungeonScene scene;
    ASSERT_TRUE(scene.initialize());
    ASSERT_NE(scene.getDungeon(), nullptr);
    EXPECT_EQ(game->getDungeon(), scene.getDungeon());
    EXPECT_NE(scene.getDungeon()->getLoaderThread(), nullptr) << "the dungeon was started";
    EXPECT_TRUE(scene.isOverlayReady());
    EXPECT_EQ(scene.getOverlayFont().getDesc().height, 12);
    // Initializing already sends the pair once, without a real device event.
    EXPECT_EQ(scene.forwarded, (std::vector<std::string>{"lost", "reset"}));

    EXPECT_TRUE(scene.finalize());
    EXPECT_EQ(game->getDungeon(), nullptr);
    EXPECT_EQ(scene.getDungeon(), nullptr);
    EXPECT_TRUE(scene.finalize()) << "a second finalize is harmless";
}

TEST_F(DungeonSceneTest, ADungeonThatCannotStartFailsTheSceneAndIsNoLongerCurrent) {
    auto side = std::make_unique<CRecordingSceneSide>();
    // Has to be set before the side is moved into the game, as initialize() meets the failure
    // while it starts the dungeon.
    side->setFailWindows(true); // the dungeon's quick log cannot be made
    game->setSceneSide(std::move(side));
    Tavrin::Test::LogCapture log;
    {
        Scene::CDungeon scene;
        EXPECT_FALSE(scene.initialize());
        EXPECT_TRUE(log.contains("Failed initialize dungeon."));
        EXPECT_EQ(game->getDungeon(), nullptr);
        EXPECT_EQ(scene.getDungeon(), nullptr);
    }
    // Asked again after the scene's destructor has run, which must not bring the failed dungeon
    // back as the current one.
    EXPECT_EQ(game->getDungeon(), nullptr);
    game->setSceneSide(nullptr);
}

TEST_F(DungeonSceneTest, DeviceEventsReachTheDungeonEvenWhenTheOverlayCannotBeMade) {
    // No renderer: neither the sprite nor the font of the overlay can be made.
    NotingDungeonScene scene;
    ASSERT_TRUE(scene.initialize());
    EXPECT_FALSE(scene.isOverlayReady());
    // Drops the pair noted during initialize(), so the comparison below sees only the two calls
    // made here.
    scene.forwarded.clear();
    scene.onLostDevice();
    scene.onResetDevice();
    EXPECT_EQ(scene.forwarded, (std::vector<std::string>{"lost", "reset"}));
    EXPECT_FALSE(scene.isOverlayReady());
}

TEST_F(DungeonSceneTest, ALostAndResetDeviceMakesTheOverlayFontAgain) {
    useRenderer();
    NotingDungeonScene scene;
    ASSERT_TRUE(scene.initialize());
    scene.onLostDevice();
    // The overlay must give up its font while the device is lost; the reset then makes it again at
    // the same height.
    EXPECT_FALSE(scene.isOverlayReady());
    scene.onResetDevice();
    EXPECT_TRUE(scene.isOverlayReady());
    EXPECT_EQ(scene.getOverlayFont().getDesc().height, 12);
}

TEST_F(DungeonSceneTest, TheOverlayIsQueuedAtItsPriorityAndDrawsOnlyWhileAReplayRuns) {
    useRenderer();
    Scene::CDungeon scene;
    ASSERT_TRUE(scene.initialize());
    // The text is smoothed: a pixel counts as lit when every channel is at least half bright.
    auto lit = [](const Tavrin::Platform::Frame& frame) {
        size_t count = 0;
        for (uint32_t y = 570; y < 600; ++y) {
            for (uint32_t x = 0; x < 800; ++x) {
                const uint32_t argb = frame.argb[y * static_cast<uint32_t>(frame.width) + x];
                // The mask picks the top bit of red, green and blue, so a pixel counts when each
                // is 128 or more. Alpha is ignored.
                count += (argb & 0x00808080u) == 0x00808080u ? 1 : 0;
            }
        }
        return count;
    };
    game->getRenderQueue()->clear();
    ASSERT_TRUE(scene.draw());
    EXPECT_EQ(lit(drawQueue()), 0u) << "replay off";

    addFrame(3725.9f);
    replay->setMode(CReplayController::eModePlayback);
    game->getRenderQueue()->clear();
    ASSERT_TRUE(scene.draw());
    EXPECT_GT(lit(drawQueue()), 50u);

    // Over a white floor each line stands on its own dark band, and the white text on it; the
    // floor between the two lines stays as it is.
    game->getRenderQueue()->clear();
    // The white floor has to lie under the overlay for the bands to darken it, so the entries are
    // sorted by priority before they are drawn.
    game->getRenderQueue()->addRenderQueue(9000000, [this] {
        renderer->getSprite()->drawFill(Tavrin::Graphics::TvColor{1.0f, 1.0f, 1.0f, 1.0f},
                                        {0.0f, 0.0f, 800.0f, 600.0f});
    });
    ASSERT_TRUE(scene.draw());
    game->getRenderQueue()->sort();
    const Tavrin::Platform::Frame frame = drawQueue();
    // Reads only the lowest byte, the blue one. That is enough here because the floor and the text
    // are both white.
    const auto grey = [&](uint32_t x, uint32_t y) { return frame.argb[y * 800u + x] & 0xffu; };
    // 8 and 748 lie two pixels left of where the lines start, at 10 and 750, so the bands must
    // reach a little beyond the text. 797 is near the right edge of the picture.
    for (uint32_t x : {8u, 748u, 797u}) {
        EXPECT_LT(grey(x, 590), 100u) << "no band under the line at x " << x;
    }
    EXPECT_EQ(grey(400, 590), 255u);
    size_t text = 0;
    // These rows and columns are the box of the play time: 12 rows from 585 and the columns from
    // 750 on. Only the white letters on the dark band reach 128.
    for (uint32_t y = 585; y < 597; ++y) {
        for (uint32_t x = 750; x < 798; ++x) {
            text += grey(x, y) >= 128 ? 1 : 0;
        }
    }
    EXPECT_GT(text, 20u) << "the play time on its band";
}

} // namespace
} // namespace Fenmoor::Test
