#include "app/MainApp.h"
#include "app/RunGame.h"
#include "app/ShutdownGrace.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/RunningScript.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/ScriptingAction.h"
#include "platform/graphics/Canvas.h"
#include "tests/game/core/manager/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;
using Tavrin::Platform::KeyCode;
using Tavrin::Platform::Message;
using Tavrin::SceneController::TvSceneBase;
using Tavrin::Test::ScratchDirectory;

// Counts the device-reset notices it receives.
class DeviceScene final : public TvSceneBase {
public:
    bool onComeBack(int32_t) override { return true; }
    void onLostDevice() override { ++lost; }
    void onResetDevice() override { ++reset; }
    int lost = 0;
    int reset = 0;
};

// The application with a game manager of its own that has a software renderer and one scene.
class MainAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_graphics = Graphics::createTavrinGraphics(Graphics::kTavrinGraphicsVersion);
        Graphics::TvDeviceParameters parameters;
        parameters.backBufferWidth = 800;
        parameters.backBufferHeight = 600;
        ASSERT_EQ(m_graphics->initialize(parameters), Graphics::kTvOk);
        Graphics::ITavrinRenderer* renderer = nullptr;
        ASSERT_EQ(m_graphics->createRenderer(nullptr, &renderer), Graphics::kTvOk);
        m_manager.setRenderer(renderer);
        auto& controller = m_manager.getSceneController();
        controller.setSceneFactory(
            std::make_shared<FunctionSceneFactory>([this](int32_t) { return m_scene; }));
        controller.jumpScene(2);
        ASSERT_TRUE(controller.update());
        m_app = std::make_unique<CMainApp>(&m_manager);
    }
    void TearDown() override {
        m_app.reset();
        m_graphics->release();
    }

    Tavrin::Window::TvLResult send(Message message, uint64_t wParam) {
        return m_app->onWindowMessage(nullptr, message, wParam, 0);
    }

    CGameManager m_manager;
    Graphics::ITavrinGraphics* m_graphics = nullptr;
    std::shared_ptr<DeviceScene> m_scene = std::make_shared<DeviceScene>();
    std::unique_ptr<CMainApp> m_app;
};

TEST_F(MainAppTest, F1TwiceResetsTheDeviceTwiceAndReturnsToTheStartingMode) {
    ASSERT_FALSE(m_app->isFullScreenState());
    EXPECT_EQ(send(Message::KeyDown, static_cast<uint64_t>(KeyCode::F1)), 1);
    EXPECT_TRUE(m_app->isFullScreenState());
    EXPECT_EQ(m_scene->lost, 1);
    EXPECT_EQ(m_scene->reset, 1);
    EXPECT_EQ(send(Message::KeyDown, static_cast<uint64_t>(KeyCode::F1)), 1);
    EXPECT_FALSE(m_app->isFullScreenState());
    EXPECT_EQ(m_scene->lost, 2);
    EXPECT_EQ(m_scene->reset, 2);
    EXPECT_EQ(m_manager.getRenderer()->getBackBufferWidth(), 800u); // the back buffer keeps its size
}

TEST_F(MainAppTest, EscapeAndOtherKeysAreLeftAlone) {
    EXPECT_EQ(send(Message::KeyDown, static_cast<uint64_t>(KeyCode::Escape)), 0);
    EXPECT_EQ(send(Message::KeyDown, static_cast<uint64_t>(KeyCode::F2)), 0);
    EXPECT_EQ(m_scene->reset, 0);
}

TEST_F(MainAppTest, ComingBackResetsTheDeviceOnlyInFullScreen) {
    send(Message::Activate, 0);
    send(Message::Activate, 1);
    EXPECT_EQ(m_scene->reset, 0);
    EXPECT_TRUE(m_app->isActive());

    send(Message::KeyDown, static_cast<uint64_t>(KeyCode::F1)); // full screen: one reset
    send(Message::Activate, 0);
    EXPECT_FALSE(m_app->isActive());
    send(Message::Activate, 1);
    EXPECT_EQ(m_scene->reset, 2);
    send(Message::Activate, 1); // already active: nothing
    EXPECT_EQ(m_scene->reset, 2);
}

TEST_F(MainAppTest, AResetWaitsForALostDeviceWithoutTheFrameLockAndWithThePollingLoop) {
    Graphics::ITavrinGraphicsDevice* device = m_manager.getRenderer()->getGraphicsDevice();
    device->setDeviceState(Graphics::TvDeviceState::Lost);
    m_app->setBlockingLoop(true);
    send(Message::KeyDown, static_cast<uint64_t>(KeyCode::F1));
    EXPECT_TRUE(m_app->isResetPending());
    EXPECT_EQ(m_scene->lost, 0); // the scene is told only when the reset happens
    EXPECT_FALSE(m_app->isBlockingLoop());

    // Each pass of the message loop tries again; the device comes back, the reset happens once.
    EXPECT_TRUE(m_app->update());
    EXPECT_TRUE(m_app->isResetPending());
    device->setDeviceState(Graphics::TvDeviceState::NotReset);
    EXPECT_TRUE(m_app->update());
    EXPECT_FALSE(m_app->isResetPending());
    EXPECT_EQ(m_scene->lost, 1);
    EXPECT_EQ(m_scene->reset, 1);
    EXPECT_EQ(device->testCooperativeLevel(), Graphics::kTvOk);
    EXPECT_TRUE(m_app->update());
    EXPECT_EQ(m_scene->reset, 1);
}

TEST_F(MainAppTest, TheDeviceCheckResetsADeviceThatIsBackButNotReset) {
    m_manager.getRenderer()->getGraphicsDevice()->setDeviceState(Graphics::TvDeviceState::NotReset);
    EXPECT_TRUE(m_app->update());
    EXPECT_EQ(m_scene->reset, 1);
    EXPECT_EQ(m_manager.getRenderer()->getGraphicsDevice()->testCooperativeLevel(), Graphics::kTvOk);
}

TEST(MainAppCreate, TitleClassAndSizeComeFromTheSettings) {
    ScratchDirectory directory;
    const std::string config = writeConfig(directory, "WindowSize=3\nFullscreen=True\n");
    CMainApp app(nullptr);
    app.setSettingFile(config);
    Tavrin::Window::TvWindowCreateParams params;
    ASSERT_TRUE(app.getCreateParams(params));
    EXPECT_EQ(params.className, u"Quenbright");
    EXPECT_EQ(params.windowTitle, u"Quenbright Ver1.00");
    EXPECT_EQ(params.iconId, 107u);
    EXPECT_EQ(params.clientWidth, 320);
    EXPECT_EQ(params.clientHeight, 240);
    EXPECT_TRUE(app.isFullScreenState());
    EXPECT_TRUE(app.isBlockingLoop());
    EXPECT_TRUE(CMainApp::create());
    EXPECT_FALSE(CMainApp::create());
    delete CMainApp::ms_pApp.load();
    EXPECT_EQ(CMainApp::ms_pApp.load(), nullptr);
}

// The window of the program without the game: the game's end (closeWindow) arrives on the
// window thread's first pass, right before the loop checks whether its thread has ended, which
// is the interleaving that once ended the loop without the close being handled.
class CloseOnFirstPassApp final : public CMainApp {
public:
    CloseOnFirstPassApp(CGameManager* manager, bool blocking) : CMainApp(manager), m_blocking(blocking) {}
    ~CloseOnFirstPassApp() override { stop(); }

    bool getCreateParams(Tavrin::Window::TvWindowCreateParams& params) override {
        const bool ok = CMainApp::getCreateParams(params);
        setBlockingLoop(m_blocking);
        return ok;
    }
    bool onCreate() override { return true; }
    bool update() override {
        if (!m_closeSent.exchange(true)) {
            closeWindow();
        }
        return CMainApp::update();
    }
    bool closeMessage() override {
        closesBeforeTerminate.fetch_add(terminated.load() ? 0 : 1);
        return CMainApp::closeMessage();
    }
    void terminate() override {
        terminated.store(true);
        CMainApp::terminate();
    }

    std::atomic<int> closesBeforeTerminate{0};
    std::atomic<bool> terminated{false};

private:
    bool m_blocking;
    std::atomic<bool> m_closeSent{false};
};

class ShutdownRaceLoopEndedBeforeTheGamesCloseWasHandled : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(ShutdownRaceLoopEndedBeforeTheGamesCloseWasHandled, TheCloseIsHandledBeforeTheWindowThreadEnds) {
    const bool blocking = GetParam();
    ScratchDirectory directory;
    const std::string config = writeConfig(directory, "");
    // In a process of its own: the main window's end stops every thread of the process.
    EXPECT_EXIT(
        {
            CGameManager manager;
            CloseOnFirstPassApp app(&manager, blocking);
            app.setSettingFile(config);
            if (app.start() != 0) {
                std::_Exit(3);
            }
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!app.terminated.load() && std::chrono::steady_clock::now() < limit) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (!app.terminated.load()) {
                std::fprintf(stderr, "the window thread did not end\n");
                std::_Exit(2);
            }
            std::fprintf(stderr, "closes handled before terminate: %d\n", app.closesBeforeTerminate.load());
            std::_Exit(app.closesBeforeTerminate.load() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "closes handled before terminate: 1");
}

INSTANTIATE_TEST_SUITE_P(Loops, ShutdownRaceLoopEndedBeforeTheGamesCloseWasHandled, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "BlockingLoop" : "PollingLoop");
                         });

// The whole program in a process of its own, started in a folder of archives.
class RunGameTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(RunGameTest, WithoutD900ItShowsTheDataFileErrorAndFails) {
    ScratchDirectory directory;
    writeGameArchives(directory, /*withD900=*/false);
    EXPECT_EXIT(
        {
            if (chdir(directory.path().c_str()) != 0) {
                std::_Exit(3);
            }
            std::_Exit(runGameOnCurrentPlatform(0, nullptr));
        },
        ::testing::ExitedWithCode(1),
        "データファイルを読み込めませんでした。(.|\n)*the game could not start");
}

// The start-up scene draws three frames, then ends the game from its draw.
class EndingScene final : public TvSceneBase {
public:
    bool draw() override { return ++m_draws < 3; }

private:
    int m_draws = 0;
};

TEST_F(RunGameTest, ASceneEndingTheGameClosesTheWindowAndShutsDownInOrder) {
    ScratchDirectory directory;
    writeGameArchives(directory);
    EXPECT_EXIT(
        {
            setenv("TAVRIN_DEBUG", "1", 1);
            if (chdir(directory.path().c_str()) != 0) {
                std::_Exit(3);
            }
            CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
            environment.createSceneFactory = [] {
                return std::make_shared<FunctionSceneFactory>([](int32_t id) -> std::shared_ptr<TvSceneBase> {
                    return id == 2 ? std::make_shared<EndingScene>() : nullptr;
                });
            };
            CGameManager::getInstance()->setEnvironment(environment);
            std::_Exit(runGameOnCurrentPlatform(0, nullptr));
        },
        ::testing::ExitedWithCode(0),
        "GameThread h=(.|\n)*CMainApp closeMessage.\n(.|\n)*CMainApp terminate.\n(.|\n)*"
        "ゲームスレッド終了.\n(.|\n)*シーンリセット.\n(.|\n)*全サウンドの停止.\n(.|\n)*"
        "デバッガー終了.\n(.|\n)*resets.\n(.|\n)*"
        "m_pRenderer->shutdown\\(\\).\n(.|\n)*m_pGraphics->terminate.\n(.|\n)*"
        "TvAudioSystem::terminate\\(\\).\n(.|\n)*"
        "ms_pInstance.release\\(\\).\n(.|\n)*OK.\n(.|\n)*free debug console.\n");
}

// The start-up scene throws from its first update: the exception leaves the game thread.
class ThrowingScene final : public TvSceneBase {
public:
    bool update() override { throw std::runtime_error("the scene broke"); }
};

// The exception was told only in debug output and the program, its game thread gone, ended in
// order with status 0.
TEST_F(RunGameTest, AnExceptionLeavingTheGameThreadIsToldAndTheRunFails) {
    ScratchDirectory directory;
    writeGameArchives(directory);
    EXPECT_EXIT(
        {
            unsetenv("TAVRIN_DEBUG");
            if (chdir(directory.path().c_str()) != 0) {
                std::_Exit(3);
            }
            CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
            environment.createSceneFactory = [] {
                return std::make_shared<FunctionSceneFactory>([](int32_t id) -> std::shared_ptr<TvSceneBase> {
                    return id == 2 ? std::make_shared<ThrowingScene>() : nullptr;
                });
            };
            CGameManager::getInstance()->setEnvironment(environment);
            std::_Exit(runGameOnCurrentPlatform(0, nullptr));
        },
        ::testing::ExitedWithCode(1),
        "thread [0-9]+ ended by an exception: the scene broke\n(.|\n)*"
        "fenmoor: a thread ended by an exception during the run");
}

// The start-up scene has the display drop its contents once; it ends the game when the
// device has been reset. No message reaches the window meanwhile.
class ResetWaitingScene final : public TvSceneBase {
public:
    bool onComeBack(int32_t) override { return true; }
    bool update() override {
        if (!m_signalled) {
            m_signalled = true;
            Tavrin::Platform::signalGraphicsDeviceReset();
        }
        return true;
    }
    bool draw() override { return m_resets.load() == 0; }
    void onResetDevice() override { ++m_resets; }

private:
    bool m_signalled = false;
    std::atomic<int> m_resets{0};
};

TEST_F(RunGameTest, ALostDeviceWakesTheBlockedMessageLoopSoTheDeviceIsReset) {
    ScratchDirectory directory;
    writeGameArchives(directory);
    EXPECT_EXIT(
        {
            if (chdir(directory.path().c_str()) != 0) {
                std::_Exit(3);
            }
            // A window loop left waiting for a message never resets the device.
            std::thread([] {
                std::this_thread::sleep_for(std::chrono::seconds(20));
                std::_Exit(5);
            }).detach();
            CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
            environment.createSceneFactory = [] {
                return std::make_shared<FunctionSceneFactory>([](int32_t id) -> std::shared_ptr<TvSceneBase> {
                    return id == 2 ? std::make_shared<ResetWaitingScene>() : nullptr;
                });
            };
            CGameManager::getInstance()->setEnvironment(environment);
            std::_Exit(runGameOnCurrentPlatform(0, nullptr));
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RunGameTest, ATerminationSignalClosesTheGameInOrder) {
    ScratchDirectory directory;
    writeGameArchives(directory);
    EXPECT_EXIT(
        {
            setenv("TAVRIN_DEBUG", "1", 1);
            if (chdir(directory.path().c_str()) != 0) {
                std::_Exit(3);
            }
            std::thread sender([] {
                sigset_t signals;
                sigemptyset(&signals);
                sigaddset(&signals, SIGTERM);
                pthread_sigmask(SIG_BLOCK, &signals, nullptr); // the signal is for the game
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                kill(getpid(), SIGTERM);
            });
            sender.detach();
            std::_Exit(runGameOnCurrentPlatform(0, nullptr));
        },
        ::testing::ExitedWithCode(0), "CMainApp terminate.\n(.|\n)*ゲームスレッド終了.\n(.|\n)*OK.\n");
}

// Sends the process a termination signal from a thread that does not take it.
void sendTerminationSignal() {
    std::thread([] {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr); // the signal is for the game
        kill(getpid(), SIGTERM);
    }).join();
}

// Asks the game to end, then calls the script's "spin", which never returns.
class StuckScene final : public TvSceneBase {
public:
    bool initialize() override {
        m_script = std::make_shared<CScriptController>();
        return m_script->load(u"Script/Stuck.lua", 0x10000) && m_script->run();
    }
    bool update() override {
        sendTerminationSignal();
        m_script->callWithoutArguments("spin", 0);
        return true;
    }

private:
    std::shared_ptr<CScriptController> m_script;
};

// Has the action loader prepare an action whose script never ends, and asks the game to end
// once the loader is inside that script. The scene's end waits for the loader's job.
class StuckLoaderScene final : public TvSceneBase {
public:
    bool update() override {
        if (m_actions) {
            return true;
        }
        m_actions = std::make_unique<Action::CActionManager>();
        m_actions->pushAction(std::make_shared<Action::CScriptingAction>(
            u"Script/Stuck.lua", static_cast<Actor::CActor*>(nullptr)));
        m_actions->update(); // wakes the loader
        while (getRunningScripts().empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sendTerminationSignal();
        return true;
    }

private:
    std::unique_ptr<Action::CActionManager> m_actions;
};

// A script stuck in a loop or in allocations without end, on the game thread or in a loader's
// job, cannot hold the game past the shutdown's grace period: the process ends at once with the
// grace's status and says which script was running, also without debug output.
TEST_F(RunGameTest, AScriptStuckAtTheCloseEndsTheProcessAfterTheGracePeriodNamingIt) {
    struct Case {
        const char* what;
        bool onLoader;
        const char* script;
    };
    const Case cases[] = {
        {"game thread, loop", false, "function spin() while true do end end"},
        {"game thread, allocations", false,
         "function spin() local t = {} while true do t[#t + 1] = {} end end"},
        {"loader job, loop", true, "while true do end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        std::vector<std::pair<std::u16string, std::string>> scripts = factorySetupScripts();
        scripts.emplace_back(u"Script\\Stuck.lua.lcd", c.script);
        writeGameArchives(directory, true, scripts);
        const bool onLoader = c.onLoader;
        EXPECT_EXIT(
            {
                unsetenv("TAVRIN_DEBUG");
                if (chdir(directory.path().c_str()) != 0) {
                    std::_Exit(3);
                }
                setShutdownGracePeriod(std::chrono::milliseconds(1000));
                CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
                environment.createSceneFactory = [onLoader] {
                    return std::make_shared<FunctionSceneFactory>(
                        [onLoader](int32_t id) -> std::shared_ptr<TvSceneBase> {
                            if (id != 2) {
                                return nullptr;
                            }
                            return onLoader
                                       ? std::shared_ptr<TvSceneBase>(std::make_shared<StuckLoaderScene>())
                                       : std::make_shared<StuckScene>();
                        });
                };
                CGameManager::getInstance()->setEnvironment(environment);
                std::_Exit(runGameOnCurrentPlatform(0, nullptr));
            },
            ::testing::ExitedWithCode(CShutdownGrace::kTimeoutStatus),
            "fenmoor: the game did not end within 1000 ms of the request to close; the script still "
            "running: Script/Stuck.lua; ending now\n");
    }
}

// A scene script that does not compile leaves the game running without a scene, as a scene that
// refuses to start does; stderr says at once, without debug output, which script and why, and
// the run ends with a failure status.
TEST_F(RunGameTest, ASceneScriptThatDoesNotCompileIsNamedAtOnceAndTheRunFails) {
    ScratchDirectory directory;
    std::vector<std::pair<std::u16string, std::string>> scripts = factorySetupScripts();
    scripts.emplace_back(u"Script\\Menu\\WrennaTitle.lua.lcd", "function initialize(\nend\n");
    writeGameArchives(directory, true, scripts);
    EXPECT_EXIT(
        {
            unsetenv("TAVRIN_DEBUG");
            if (chdir(directory.path().c_str()) != 0) {
                std::_Exit(3);
            }
            CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
            environment.startupSceneID = 5; // the title
            CGameManager::getInstance()->setEnvironment(environment);
            std::thread([] {
                sigset_t signals;
                sigemptyset(&signals);
                sigaddset(&signals, SIGTERM);
                pthread_sigmask(SIG_BLOCK, &signals, nullptr); // the signal is for the game
                // Closed once the failure is known (a loaded machine boots slowly), and a moment
                // later: the game keeps running without its scene meanwhile.
                for (int i = 0; i < 6000 && !hasScriptFailedToCompile(); ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                std::fprintf(stderr, "-- closing --\n");
                sendTerminationSignal();
            }).detach();
            std::_Exit(runGameOnCurrentPlatform(0, nullptr));
        },
        ::testing::ExitedWithCode(1),
        "Script/Menu/WrennaTitle.lua' did not load \\(status 3, [^)]*\\): [^\n]*WrennaTitle.lua\"\\]:2: "
        "[^\n]+\n"
        "(.|\n)*-- closing --\n(.|\n)*fenmoor: a script did not compile during the run");
}

} // namespace
} // namespace Fenmoor::Test
