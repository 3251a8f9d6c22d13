/*
 * Records 700 frames of a scene driven by scripted keys, then plays the recording back at four
 * speeds and compares the text of the scene's state update by update. Key presses flow from a
 * device function through the game's virtual keys into the scene, which writes its results into a
 * Run owned by the test. The session holds that Run by reference, so the Run must outlive it, and
 * its callbacks must be set before the session runs. Both sessions share one scratch directory,
 * where the second finds the replay file left by the first.
 */
#include "game/data/replay/ReplayController.h"

#include "ReplayKeys.h"
#include "engine/system/XorshiftRandomGenerator.h"
#include "platform/File.h"
#include "tests/game/core/manager/ManagerTestSupport.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <sstream>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;
using Replay::CReplayController;
using Tavrin::SceneController::TvSceneBase;
using Tavrin::Test::ScratchDirectory;

constexpr size_t kRecordedFrames = 700; // more than one chunk

// What the scene has made of the keys and the random draws so far.
struct GameState {
    std::array<uint32_t, 12> pushes{};
    std::array<uint32_t, 12> releases{};
    std::array<uint32_t, 12> repeats{};
    // Sum of the hold counts over keys and updates, so a key held one frame too long shows here
    // even when its pushes and releases agree.
    uint64_t holds = 0;
    int32_t x = 0;
    std::vector<int32_t> draws;

    std::string dump() const {
        std::ostringstream out;
        for (size_t key = 0; key < 12; ++key) {
            out << pushes[key] << '/' << releases[key] << '/' << repeats[key] << ' ';
        }
        out << "holds " << holds << " x " << x << " draws";
        for (int32_t draw : draws) {
            out << ' ' << draw;
        }
        return out.str();
    }
};

// A game that runs on the keys alone: every update reads the game keys (and draws a random
// number on a push of key 5) and notes its state. It counts only while `counting` says so and
// ends the game when `finished` does.
class KeyDrivenScene final : public TvSceneBase {
public:
    struct Run {
        std::function<bool()> counting;
        std::function<bool()> finished;
        // Atomic because the device function reads it while the scene advances it; the plain
        // result fields are for the test to read once run() has returned.
        std::atomic<uint32_t> updates{0};
        GameState state;
        std::vector<std::string> dumps;
        // Counts calls of draw(), unlike GameState::draws, which holds random numbers.
        size_t draws = 0;
        // When set, the live keys are checked against the devices (pass, key) in every update.
        std::function<bool(uint32_t pass, uint32_t key)> live;
        uint32_t liveChecked = 0;
        uint32_t liveWrong = 0;
    };
    KeyDrivenScene(CGameManager& game, Run& run) : m_game(game), m_run(run) {}

    bool update() override {
        // fetch_add gives the value before the increment, so the first update is pass 0. The
        // device function reads the same counter, so the live check below holds only if the keys
        // were polled before this line: one pass later, otherHands gives the opposite answer for
        // each key.
        const uint32_t pass = m_run.updates.fetch_add(1);
        // The pass is already counted, but state, dumps and live checks stay untouched, so an
        // update outside playback adds no entry to compare.
        if (!m_run.counting()) {
            return true;
        }
        if (m_run.live) {
            const auto live = m_game.getLiveVirtualKey();
            for (uint32_t key = 0; key < 12; ++key) {
                ++m_run.liveChecked;
                m_run.liveWrong += live->isPress(key) != m_run.live(pass, key) ? 1 : 0;
            }
        }
        const auto keys = m_game.getVirtualKey();
        GameState& state = m_run.state;
        for (uint32_t key = 0; key < 12; ++key) {
            state.pushes[key] += keys->isPush(key) ? 1 : 0;
            state.releases[key] += keys->isRelease(key) ? 1 : 0;
            state.repeats[key] += keys->isRepeat(key) ? 1 : 0;
            state.holds += keys->getHoldCount(key);
        }
        state.x += (keys->isPress(1) ? 1 : 0) - (keys->isPress(3) ? 1 : 0);
        // Each number depends on the draws before it, so matching lists need the generator's state
        // brought back as well as the keys.
        if (keys->isPush(5)) {
            state.draws.push_back(m_game.getRandomGenerator()->getRange(0, 999));
        }
        m_run.dumps.push_back(state.dump());
        return true;
    }
    bool draw() override {
        // Counted before the end is checked, so the frame that ends the game is included.
        ++m_run.draws;
        return !m_run.finished();
    }

private:
    CGameManager& m_game;
    Run& m_run;
};

// One session of the game: a manager with its window, keys from a scripted device, the
// replay controller, and the scene above.
class GameSession {
public:
    // The device lambda uses m_run when a key is read, not when it is built; no key may be read
    // before the constructor body, since m_run is initialised after m_device.
    GameSession(const ScratchDirectory& directory, KeyDrivenScene::Run& run,
                std::function<bool(uint32_t pass, uint32_t key)> devicePressed)
        : m_window(writeConfig(directory, "")),
          m_device([this, devicePressed](uint32_t key) { return devicePressed(m_run.updates.load(), key); }),
          m_run(run) {
        m_game.setGameWindow(&m_window);
        m_game.setRandomGenerator(std::make_unique<Tavrin::Random::TvXorshiftRandomGenerator>());
        m_game.setVirtualKey(makeGameKeys(m_device));
        // Checked once, here, so live must be set before the session is built. The live keys are a
        // second set on the same device, apart from the set the replay feeds.
        if (run.live) {
            m_game.setLiveVirtualKey(makeGameKeys(m_device));
        }
        auto controller = std::make_unique<CReplayController>(m_game);
        // The plain pointer is taken before the move gives the controller to the game.
        m_controller = controller.get();
        m_game.setReplayControl(std::move(controller));
        m_graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
        Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 64;
        parameters.backBufferHeight = 48;
        m_graphics->initialize(parameters);
        Graphics::ITavrinRenderer* renderer = nullptr;
        m_graphics->createRenderer(nullptr, &renderer);
        m_game.setRenderer(renderer);
        m_game.createRenderQueue();
        CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
        environment.createSceneFactory = [this] {
            return std::make_shared<FunctionSceneFactory>(
                [this](int32_t) { return std::make_shared<KeyDrivenScene>(m_game, m_run); });
        };
        m_game.setEnvironment(environment);
        m_game.getGameThread().addExitHandler([this] { m_game.onGameThreadEnd(); });
    }
    ~GameSession() {
        // Also covers the path where run() returns false without stopping the thread. The renderer
        // is detached before the graphics object it came from is released.
        m_game.getGameThread().stop();
        m_game.setRenderer(nullptr);
        m_graphics->release();
    }

    bool run() {
        if (!m_game.startGameThread() || !m_window.waitForClose(std::chrono::seconds(60))) {
            return false;
        }
        // The thread is stopped before the caller looks at the plain fields of Run.
        m_game.getGameThread().stop();
        return true;
    }
    CReplayController& controller() { return *m_controller; }

private:
    // The window and the device stand before m_game so that they are destroyed after it: the game
    // holds a pointer to the window, and its keys hold one to the device.
    FakeGameWindow m_window;
    ScriptedKeyDevice m_device;
    KeyDrivenScene::Run& m_run;
    CGameManager m_game;
    Graphics::ITavrinGraphics* m_graphics = nullptr;
    CReplayController* m_controller = nullptr;
};

// The player's hands: each key goes down and up in its own rhythm.
bool playerPressed(uint32_t pass, uint32_t key) {
    // For key 0 this is pass * 7 % 17 < 3: down in passes 0, 5 and 10 (remainders 0, 1 and 2),
    // then again from pass 17.
    return (pass * 7 + key * 13) % (17 + key) < 3 + key % 4;
}

struct PlaybackSpeed {
    std::string name;
    uint32_t speedIndex;
    uint32_t updatesPerDraw;
};

class ReplayFrameLoop : public testing::TestWithParam<PlaybackSpeed> {};

TEST_P(ReplayFrameLoop, APlaybackReachesTheRecordedStateFrameByFrame) {
    Tavrin::Test::ScopedFakeClock clock(123457); // frames neither wait nor run late
    ScratchDirectory directory;

    KeyDrivenScene::Run recorded;
    std::u16string file;
    {
        recorded.counting = [] { return true; };
        recorded.finished = [&recorded] { return recorded.dumps.size() >= kRecordedFrames; };
        GameSession session(directory, recorded, playerPressed);
        session.controller().setMode(CReplayController::eModeRecording);
        session.controller().setDungeonScript(u"Script/Dungeon/Test.lua");
        ASSERT_TRUE(session.run());
        // The end is checked in draw() with >=, so an exact count shows that no update ran past
        // the last frame wanted.
        ASSERT_EQ(recorded.dumps.size(), kRecordedFrames);
        EXPECT_TRUE(std::filesystem::exists(directory.path() / "Temp" / "replay000000.tmp"));
        session.controller().reset(); // as the next start-up would
        // The scan follows reset() because it expects the recording under Replay by then. With no
        // entry there, file stays empty and the check below stops the test.
        for (const auto& entry : std::filesystem::directory_iterator(directory.path() / "Replay")) {
            file = u"Replay/" + Tavrin::Platform::toProgramPath(entry.path().filename().string());
        }
    }
    ASSERT_FALSE(file.empty());
    // Key 5 is down in 4 of every 22 passes, such as 10, 13, 16 and 19, so 700 frames leave ample
    // room for five draws.
    EXPECT_GE(recorded.state.draws.size(), 5u) << "the run draws random numbers";

    KeyDrivenScene::Run played;
    // The devices now press other keys: only the replay's count for the game keys, while the
    // live keys (the playback controls) read the devices.
    auto otherHands = [](uint32_t pass, uint32_t key) { return (pass + key) % 2 == 0; };
    played.live = otherHands;
    GameSession session(directory, played, otherHands);
    CReplayController& controller = session.controller();
    ASSERT_TRUE(controller.loadReplayFile(file));
    EXPECT_EQ(controller.getDungeonScript(), u"Script/Dungeon/Test.lua");
    controller.setMode(CReplayController::eModePlayback);
    controller.setPlaybackSpeed(GetParam().speedIndex);
    ASSERT_TRUE(controller.startPlayback());
    // These callbacks need the controller, which exists only once the session does, so they are
    // set here, ahead of run().
    played.counting = [&controller] {
        return controller.getPlaybackState() == CReplayController::eStatePlaying;
    };
    played.finished = [&controller] {
        return controller.getPlaybackState() == CReplayController::eStateFinished;
    };
    ASSERT_TRUE(session.run());

    ASSERT_EQ(played.dumps.size(), recorded.dumps.size());
    // Stops at the first difference, which names the frame where the playback left the recording.
    for (size_t i = 0; i < played.dumps.size(); ++i) {
        ASSERT_EQ(played.dumps[i], recorded.dumps[i]) << "frame " << i;
    }
    // Without this, liveWrong would also be 0 if no live key had been compared.
    EXPECT_GT(played.liveChecked, 0u);
    EXPECT_EQ(played.liveWrong, 0u) << "the live keys read the devices, not the replay";
    const uint32_t speed = GetParam().updatesPerDraw;
    // Equals 701 / speed rounded up: 701, 351, 176 and 44 draws for speeds 1, 2, 4 and 16.
    EXPECT_EQ(played.draws, (kRecordedFrames + speed) / speed) << "updates per drawn frame";
    EXPECT_EQ(controller.getSpeed(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ReplayFrameLoop,
                         testing::Values(PlaybackSpeed{"Normal", 0, 1}, PlaybackSpeed{"Double", 1, 2},
                                         PlaybackSpeed{"Four", 2, 4}, PlaybackSpeed{"Sixteen", 4, 16}),
                         [](const testing::TestParamInfo<PlaybackSpeed>& info) { return info.param.name; });

} // namespace
} // namespace Fenmoor::Test
