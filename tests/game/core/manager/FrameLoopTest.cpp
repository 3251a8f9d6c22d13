#include "ManagerTestSupport.h"

#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;
using Tavrin::SceneController::TvSceneBase;
using Tavrin::Test::ScratchDirectory;

// Counts its updates with the frame step of each, and the update count at each draw; its
// draw ends the game at the given draw.
class CountingScene final : public TvSceneBase {
public:
    struct Record {
        std::mutex mutex;
        std::vector<float> steps;
        std::vector<size_t> drawsAt;
        size_t drawLimit = 0;               // 0: never ends
        std::function<void()> beforeEnding; // on the game thread, in the draw that ends the game
        std::function<void()> beforeUpdate; // on the game thread, first in every update
    };
    CountingScene(CGameManager& manager, Record& record) : m_manager(manager), m_record(record) {}
    bool update() override {
        if (m_record.beforeUpdate) {
            m_record.beforeUpdate();
        }
        std::lock_guard lock(m_record.mutex);
        m_record.steps.push_back(m_manager.getFrameStep());
        return true;
    }
    bool draw() override {
        bool goOn;
        {
            std::lock_guard lock(m_record.mutex);
            m_record.drawsAt.push_back(m_record.steps.size());
            goOn = m_record.drawLimit == 0 || m_record.drawsAt.size() < m_record.drawLimit;
        }
        if (!goOn && m_record.beforeEnding) {
            m_record.beforeEnding();
        }
        return goOn;
    }

private:
    CGameManager& m_manager;
    Record& m_record;
};

template <typename Predicate> bool waitFor(Predicate predicate) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class FrameLoopTest : public ::testing::Test {
protected:
    void start(const std::string& bootLines) {
        m_window = std::make_unique<FakeGameWindow>(writeConfig(m_directory, bootLines));
        m_manager.setGameWindow(m_window.get());
        m_graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
        Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 800;
        parameters.backBufferHeight = 600;
        ASSERT_EQ(m_graphics->initialize(parameters), Graphics::kTvOk);
        Graphics::ITavrinRenderer* renderer = nullptr;
        ASSERT_EQ(m_graphics->createRenderer(nullptr, &renderer), Graphics::kTvOk);
        m_manager.setRenderer(renderer);
        m_manager.createRenderQueue();
        CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
        environment.createSceneFactory = [this] {
            return std::make_shared<FunctionSceneFactory>([this](int32_t id) -> std::shared_ptr<TvSceneBase> {
                m_createdIDs.push_back(id);
                return std::make_shared<CountingScene>(m_manager, m_record);
            });
        };
        m_manager.setEnvironment(environment);
        m_manager.getGameThread().addExitHandler([this] { m_manager.onGameThreadEnd(); });
        ASSERT_TRUE(m_manager.startGameThread());
    }

    void TearDown() override {
        m_manager.getGameThread().stop();
        if (m_graphics) {
            m_graphics->release();
        }
    }

    Tavrin::Test::ScopedFakeClock m_clock; // frames neither wait nor run late
    ScratchDirectory m_directory;
    std::unique_ptr<FakeGameWindow> m_window;
    CGameManager m_manager;
    Graphics::ITavrinGraphics* m_graphics = nullptr;
    CountingScene::Record m_record;
    std::vector<int32_t> m_createdIDs;
};

TEST_F(FrameLoopTest, TheFirstPassCreatesTheStartupSceneAndUpdatesItBeforeDrawing) {
    m_record.drawLimit = 3;
    start("");
    ASSERT_TRUE(m_window->waitForClose());
    m_manager.getGameThread().stop();
    EXPECT_EQ(m_createdIDs, std::vector<int32_t>{2});
    EXPECT_EQ(m_record.drawsAt, (std::vector<size_t>{1, 2, 3}));
    EXPECT_EQ(m_record.steps[0], 0.0f); // the timer was just reset
}

TEST_F(FrameLoopTest, FrameSkipOneDrawsEverySecondPassAndNotTheFirst) {
    m_record.drawLimit = 3;
    start("FrameSkip=1\n");
    ASSERT_TRUE(m_window->waitForClose());
    m_manager.getGameThread().stop();
    EXPECT_EQ(m_record.drawsAt, (std::vector<size_t>{2, 4, 6}));
}

TEST_F(FrameLoopTest, ReplaySpeedFourRunsFourFixedStepsPerDraw) {
    m_record.drawLimit = 2;
    m_manager.setReplaySpeed(4);
    start("");
    ASSERT_TRUE(m_window->waitForClose());
    m_manager.getGameThread().stop();
    EXPECT_EQ(m_record.drawsAt, (std::vector<size_t>{4, 8}));
    ASSERT_EQ(m_record.steps.size(), 8u);
    for (float step : m_record.steps) {
        EXPECT_FLOAT_EQ(step, 1.0f / 60.0f);
    }
}

// A replay run that is deterministic from the start and wants the frames drawn that `wanted`
// says. It notes whether the per-frame lock was free while it was asked to
// wait for the loaders (tried from another thread: the lock is recursive), and how many updates
// had run by then (`updatesSoFar`, when set), and when it was told of an update's end.
class FakeReplayRun final : public IReplayRun {
public:
    explicit FakeReplayRun(CGameManager& manager) : m_manager(manager) {}
    bool isDeterministic() const override { return true; }
    bool isPaced() const override { return true; }
    void waitForLoaders() override {
        if (updatesSoFar) {
            waitsAt.push_back(updatesSoFar());
        }
        calls.push_back('w');
        std::thread probe([this] {
            if (m_manager.getFrameLock().tryLockFor(0)) {
                m_manager.getFrameLock().unlock();
            } else {
                ++waitsUnderLock;
            }
        });
        probe.join();
    }
    void onReplayKeys(Tavrin::InputSystem::TvVirtualKey&) override {}
    void onUpdated() override {
        if (updatesSoFar) {
            updatedAt.push_back(updatesSoFar());
        }
        calls.push_back('u');
    }
    void onSceneEntered(int32_t) override {}
    bool isFrameWanted() const override { return wanted; }
    void onFrameDrawn(Graphics::ITavrinRenderer&) override { ++drawn; }

    bool wanted = false;
    std::function<size_t()> updatesSoFar;
    std::vector<size_t> waitsAt;
    std::vector<size_t> updatedAt;
    std::string calls; // 'w' a wait for the loaders, 'u' an update's end
    int waitsUnderLock = 0;
    int drawn = 0;

private:
    CGameManager& m_manager;
};

// The loaders are waited for before each update and again before its frame is drawn: a job the
// update woke must not be halfway through while the frame shows what it changes.
TEST_F(FrameLoopTest, AReplayRunStepsOneSixtiethWaitsOutsideTheLockAndIsNeverLateOrSkipped) {
    m_record.drawLimit = 4;
    auto run = std::make_unique<FakeReplayRun>(m_manager);
    FakeReplayRun& fake = *run;
    fake.updatesSoFar = [this] {
        std::lock_guard lock(m_record.mutex);
        return m_record.steps.size();
    };
    m_manager.setReplayRun(std::move(run));
    // Every pass takes 50 ms of clock time: the frames are all late.
    m_record.beforeUpdate = [this] { m_clock->advance(50); };
    start("");
    ASSERT_TRUE(m_window->waitForClose());
    m_manager.getGameThread().stop();
    EXPECT_EQ(m_record.drawsAt, (std::vector<size_t>{1, 2, 3, 4})) << "no frame skipped";
    for (float step : m_record.steps) {
        EXPECT_EQ(step, 1.0f / 60.0f);
    }
    EXPECT_EQ(fake.waitsAt, (std::vector<size_t>{0, 1, 1, 2, 2, 3, 3, 4}));
    // Told of each update's end before the wait ahead of its drawing, where a pause shifts the
    // game thread against the loaders.
    EXPECT_EQ(fake.updatedAt, (std::vector<size_t>{1, 2, 3, 4}));
    EXPECT_EQ(fake.calls, "wuwwuwwuwwuw");
    EXPECT_EQ(fake.waitsUnderLock, 0);
    EXPECT_EQ(fake.drawn, 3) << "the draw that ends the game presents nothing";
}

TEST_F(FrameLoopTest, AReplayRunDrawsTheFramesItWantsDespiteTheFrameSkip) {
    m_record.drawLimit = 3;
    auto run = std::make_unique<FakeReplayRun>(m_manager);
    run->wanted = true;
    m_manager.setReplayRun(std::move(run));
    start("FrameSkip=1\n");
    ASSERT_TRUE(m_window->waitForClose());
    m_manager.getGameThread().stop();
    EXPECT_EQ(m_record.drawsAt, (std::vector<size_t>{1, 2, 3}));
}

TEST_F(FrameLoopTest, ASceneDrawReturningFalseEndsTheLoopResetsTheScenesAndClosesTheWindow) {
    m_record.drawLimit = 1;
    start("");
    ASSERT_TRUE(m_window->waitForClose());
    m_manager.getGameThread().stop();
    EXPECT_EQ(m_window->closeCount(), 1);
    EXPECT_TRUE(m_manager.getSceneController().isEmpty());
    Tavrin::Platform::Frame frame;
    EXPECT_FALSE(m_manager.getRenderer()->getPresentedFrame(frame)); // that frame is not presented
}

TEST_F(FrameLoopTest, TheEndingGameResetsItsScenesUnderTheFrameLockSoADeviceResetNeverSeesThemGo) {
    std::atomic<bool> ending{false};
    std::atomic<bool> held{false};
    m_record.drawLimit = 1;
    m_record.beforeEnding = [&] {
        ending.store(true);
        while (!held.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    start("");
    ASSERT_TRUE(waitFor([&] { return ending.load(); }));
    {
        // As the window thread's device reset does: the current scene is read under the lock.
        CFrameGuard lock(m_manager.getFrameLock());
        held.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_NE(m_manager.getSceneController().getCurrentScene(), nullptr);
    }
    ASSERT_TRUE(m_window->waitForClose());
    m_manager.getGameThread().stop();
    EXPECT_TRUE(m_manager.getSceneController().isEmpty());
}

TEST_F(FrameLoopTest, ALostDeviceSkipsFramesAndSwitchesTheWindowToPollingUntilReset) {
    start("");
    Graphics::ITavrinRenderer* renderer = m_manager.getRenderer();
    ASSERT_TRUE(waitFor([&] {
        Tavrin::Platform::Frame frame;
        return renderer->getPresentedFrame(frame);
    }));
    EXPECT_TRUE(m_window->isBlockingLoop());

    {
        // As the window thread does: the device goes under the per-frame lock.
        CFrameGuard lock(m_manager.getFrameLock());
        renderer->getGraphicsDevice()->setDeviceState(Graphics::TvDeviceState::Lost);
    }
    ASSERT_TRUE(waitFor([&] { return !m_window->isBlockingLoop(); }));
    size_t updatesWhileLost;
    {
        std::lock_guard lock(m_record.mutex);
        updatesWhileLost = m_record.steps.size();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    size_t drawsBefore;
    {
        std::lock_guard lock(m_record.mutex);
        EXPECT_EQ(m_record.steps.size(), updatesWhileLost); // no updates while lost
        drawsBefore = m_record.drawsAt.size();
    }
    // The system gives the device back; it still has to be reset.
    renderer->getGraphicsDevice()->setDeviceState(Graphics::TvDeviceState::NotReset);
    {
        CFrameGuard lock(m_manager.getFrameLock());
        Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 800;
        parameters.backBufferHeight = 600;
        ASSERT_EQ(renderer->reset(parameters), Graphics::kTvOk);
    }
    ASSERT_TRUE(waitFor([&] { return m_window->isBlockingLoop(); }));
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard lock(m_record.mutex);
        return m_record.drawsAt.size() > drawsBefore + 2;
    }));
}

} // namespace
} // namespace Fenmoor::Test
