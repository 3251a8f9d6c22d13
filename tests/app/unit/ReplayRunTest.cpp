#include "app/ReplayRun.h"

#include "engine/system/XorshiftRandomGenerator.h"
#include "game/data/replay/ReplayController.h"
#include "game/data/replay/ReplayFile.h"
#include "game/data/replay/ReplayInfo.h"
#include "platform/File.h"
#include "platform/graphics/Image.h"
#include "tests/game/core/manager/ManagerTestSupport.h"
#include "tests/game/data/replay/ReplayKeys.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <sstream>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;
using Replay::CReplayController;
using Tavrin::SceneController::TvSceneBase;
using Tavrin::Test::ScratchDirectory;

constexpr int32_t kBootScene = 2;
constexpr uint32_t kBootUpdates = 4;

// What a run looked like from inside the game.
struct RunLog {
    // Boot scene: its updates. Title scene: what each update saw, the frame steps, and the
    // update at which the window was first asked to close.
    std::atomic<uint32_t> bootUpdates{0};
    std::vector<std::string> dumps;
    std::vector<float> titleSteps;
    // Whether the frame loop waited for the schedule after each title update.
    std::vector<bool> paced;
    std::vector<int32_t> draws;
    std::optional<size_t> closedAt;
    // The title ends the game after this many updates (0: never).
    size_t titleUpdates = 0;
    // The title stops the playback at this update, as the result scene does (0: never).
    size_t stopAt = 0;
};

// The boot scenes, not replayed: they read the keys and draw random numbers too, and jump to
// the title after a few updates.
class BootScene final : public TvSceneBase {
public:
    BootScene(CGameManager& game, RunLog& run) : m_game(game), m_run(run) {}
    bool update() override {
        m_game.getRandomGenerator()->getRange(0, 999);
        if (m_run.bootUpdates.fetch_add(1) + 1 == kBootUpdates) {
            m_game.getSceneController().jumpScene(CReplayRun::kTitleScene);
        }
        return true;
    }
    bool draw() override { return true; }

private:
    CGameManager& m_game;
    RunLog& m_run;
};

// The replayed part: every update notes the keys, draws a random number on a push of key 5.
class TitleScene final : public TvSceneBase {
public:
    TitleScene(CGameManager& game, FakeGameWindow& window, RunLog& run)
        : m_game(game), m_window(window), m_run(run) {}
    bool update() override {
        if (m_window.closeCount() > 0) {
            if (!m_run.closedAt) {
                m_run.closedAt = m_run.dumps.size();
            }
            return true;
        }
        if (m_run.stopAt != 0 && m_run.dumps.size() == m_run.stopAt) {
            dynamic_cast<CReplayController*>(m_game.getReplayControl())->stopPlayback();
        }
        const auto keys = m_game.getVirtualKey();
        std::ostringstream line;
        for (uint32_t key = 0; key < 12; ++key) {
            line << keys->isPress(key) << keys->isPush(key) << keys->getHoldCount(key) << ' ';
        }
        if (keys->isPush(5)) {
            m_run.draws.push_back(m_game.getRandomGenerator()->getRange(0, 999));
            line << "draw " << m_run.draws.back();
        }
        m_run.dumps.push_back(line.str());
        m_run.titleSteps.push_back(m_game.getFrameStep());
        m_run.paced.push_back(m_game.getReplayRun() == nullptr || m_game.getReplayRun()->isPaced());
        return true;
    }
    bool draw() override { return m_run.titleUpdates == 0 || m_run.dumps.size() < m_run.titleUpdates; }

private:
    CGameManager& m_game;
    FakeGameWindow& m_window;
    RunLog& m_run;
};

// A game with the boot and title scenes, keys from scripted hands, a replay controller and the
// replay run the options ask for.
class Session {
public:
    Session(const ScratchDirectory& directory, RunLog& run, const CCommandLine& options,
            std::function<bool(uint32_t pass, uint32_t key)> hands)
        : m_window(writeConfig(directory, "")),
          m_device([this, hands](uint32_t key) { return hands(m_passes.fetch_add(1) / 12, key); }) {
        m_game.setGameWindow(&m_window);
        m_game.setRandomGenerator(std::make_unique<Tavrin::Random::TvXorshiftRandomGenerator>());
        m_game.setVirtualKey(makeGameKeys(m_device));
        m_game.setReplayControl(std::make_unique<CReplayController>(m_game));
        if (options.isReplayRun()) {
            auto replayRun = std::make_unique<CReplayRun>(m_game, options);
            m_run = replayRun.get();
            m_game.setReplayRun(std::move(replayRun));
        }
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
        environment.startupSceneID = kBootScene;
        environment.createSceneFactory = [this, &run] {
            return std::make_shared<FunctionSceneFactory>(
                [this, &run](int32_t id) -> std::shared_ptr<TvSceneBase> {
                    if (id == kBootScene) {
                        return std::make_shared<BootScene>(m_game, run);
                    }
                    return std::make_shared<TitleScene>(m_game, m_window, run);
                });
        };
        m_game.setEnvironment(environment);
        // As the game's start-up does: the run hears of the title through the scene changes.
        m_game.getSceneController().addSceneEventListener(&m_game);
        m_game.getGameThread().addExitHandler([this] { m_game.onGameThreadEnd(); });
    }
    ~Session() {
        m_game.getGameThread().stop();
        m_game.setReplayRun(nullptr);
        m_game.setRenderer(nullptr);
        m_graphics->release();
    }

    // Until the window is asked to close, then the game thread is stopped and the run finished
    // as the program's end does.
    bool run() {
        if (!m_game.startGameThread() || !m_window.waitForClose(std::chrono::seconds(60))) {
            return false;
        }
        m_game.getGameThread().stop();
        if (m_run != nullptr) {
            m_run->finish();
        }
        return true;
    }
    CReplayRun* replayRun() { return m_run; }
    CReplayController& controller() { return *dynamic_cast<CReplayController*>(m_game.getReplayControl()); }

private:
    FakeGameWindow m_window;
    std::atomic<uint32_t> m_passes{0};
    ScriptedKeyDevice m_device;
    CGameManager m_game;
    Graphics::ITavrinGraphics* m_graphics = nullptr;
    CReplayRun* m_run = nullptr;
};

bool playerHands(uint32_t pass, uint32_t key) {
    return (pass * 7 + key * 13) % (17 + key) < 3 + key % 4;
}
bool otherHands(uint32_t pass, uint32_t key) {
    return (pass + key) % 2 == 0;
}

std::filesystem::path onlyReplayFile(const ScratchDirectory& directory) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(directory.path() / "Replay")) {
        for (const auto& entry : std::filesystem::directory_iterator(directory.path() / "Replay")) {
            files.push_back(entry.path());
        }
    }
    return files.size() == 1 ? files.front() : std::filesystem::path();
}

// Recorded from the title with one pair of hands and played back with another, the title sees
// the same keys and random numbers, frame by frame; the boot scenes before it are not part of
// the run. The playback's remaining frames go on after a stop, the program ends 60 passes after
// the last frame, and the listed frames are written as pictures.
TEST(ReplayRun, ARecordedRunPlaysBackFromTheTitleWithItsSeedShotsAndEnd) {
    Tavrin::Test::ScopedFakeClock clock(5000);
    ScratchDirectory directory;
    constexpr size_t kFrames = 700; // more than one chunk of the recording

    RunLog recorded;
    recorded.titleUpdates = kFrames;
    {
        CCommandLine options;
        options.recordReplay = true;
        Session session(directory, recorded, options, playerHands);
        ASSERT_TRUE(session.run());
        EXPECT_EQ(session.replayRun()->getFrameCount(), kFrames);
    }
    ASSERT_EQ(recorded.dumps.size(), kFrames);
    EXPECT_EQ(recorded.bootUpdates.load(), kBootUpdates);
    for (float step : recorded.titleSteps) {
        ASSERT_EQ(step, 1.0f / 60.0f) << "every replayed pass advances one 60th of a second";
    }
    const std::filesystem::path file = onlyReplayFile(directory);
    ASSERT_FALSE(file.empty()) << "the recording is written at the program's end";
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "Temp" / "replay000000.tmp"));

    Replay::CReplayInfo replay;
    ASSERT_TRUE(Replay::readReplayFile(replay, Tavrin::Platform::toProgramPath(file.string())));
    ASSERT_EQ(replay.getFrames().size(), kFrames);
    // The title's draws come from the generator seeded with the replay's seed at its start.
    ASSERT_GE(recorded.draws.size(), 5u);
    Tavrin::Random::TvXorshiftRandomGenerator fresh;
    fresh.setSeed(replay.getSeed());
    for (int32_t draw : recorded.draws) {
        EXPECT_EQ(fresh.getRange(0, 999), draw);
    }

    RunLog played;
    played.stopAt = 300;
    CCommandLine options;
    options.playReplay = file.string();
    options.exitAfterReplay = true;
    options.unpaced = true;
    options.shots = {0, 450, kFrames - 1};
    options.shotDir = (directory.path() / "shots").string();
    Session session(directory, played, options, otherHands);
    ASSERT_TRUE(session.run());

    ASSERT_GE(played.dumps.size(), kFrames);
    for (size_t i = 0; i < kFrames; ++i) {
        ASSERT_EQ(played.dumps[i], recorded.dumps[i]) << "frame " << i;
    }
    EXPECT_EQ(session.controller().getPlaybackState(), CReplayController::eStateIdle) << "stopped at 300";
    ASSERT_TRUE(played.closedAt.has_value());
    EXPECT_EQ(*played.closedAt, kFrames - 1 + CReplayRun::kPassesAfterReplay);
    for (size_t frame : options.shots) {
        Tavrin::Platform::Image shot;
        const std::string path =
            (directory.path() / "shots" / ("frame_" + std::to_string(frame) + ".png")).string();
        ASSERT_TRUE(Tavrin::Platform::loadImageFile(path, shot)) << path;
        EXPECT_EQ(shot.width, 64);
        EXPECT_EQ(shot.height, 48);
    }
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "shots" / "frame_1.png"));
}

// An unpaced playback that the program outlives goes at the game's pace once its file has been
// played; with --exit-after-replay it stays unpaced to its end.
TEST(ReplayRun, AnUnpacedPlaybackIsPacedAfterItsLastFrameUnlessTheProgramEnds) {
    Tavrin::Test::ScopedFakeClock clock(5000);
    ScratchDirectory directory;
    constexpr size_t kFrames = 90;
    RunLog recorded;
    recorded.titleUpdates = kFrames;
    CCommandLine recording;
    recording.recordReplay = true;
    {
        Session session(directory, recorded, recording, playerHands);
        ASSERT_TRUE(session.run());
    }
    const std::filesystem::path file = onlyReplayFile(directory);
    ASSERT_FALSE(file.empty());

    for (const bool exitAfterReplay : {false, true}) {
        SCOPED_TRACE(exitAfterReplay ? "ends after the replay" : "goes on after the replay");
        RunLog played;
        played.titleUpdates = exitAfterReplay ? 0 : kFrames + 30;
        CCommandLine options;
        options.playReplay = file.string();
        options.unpaced = true;
        options.exitAfterReplay = exitAfterReplay;
        Session session(directory, played, options, otherHands);
        ASSERT_TRUE(session.run());
        ASSERT_GE(played.paced.size(), kFrames + 20);
        EXPECT_EQ(std::count(played.paced.begin(), played.paced.begin() + kFrames - 1, true), 0);
        EXPECT_EQ(played.paced.back(), !exitAfterReplay);
    }
}

// Without options there is no replay run: nothing is recorded or played, and the frame step is
// the clock's.
TEST(ReplayRun, WithoutOptionsTheGameKeepsItsOwnPace) {
    Tavrin::Test::ScopedFakeClock clock(5000);
    ScratchDirectory directory;
    RunLog run;
    run.titleUpdates = 30;
    Session session(directory, run, CCommandLine(), playerHands);
    ASSERT_TRUE(session.run());
    EXPECT_EQ(session.replayRun(), nullptr);
    EXPECT_EQ(session.controller().getMode(), CReplayController::eModeOff);
    EXPECT_TRUE(onlyReplayFile(directory).empty());
    EXPECT_NE(run.titleSteps.back(), 1.0f / 60.0f);
}

} // namespace
} // namespace Fenmoor::Test
