#include "app/RunGame.h"

#include "app/CommandLine.h"
#include "app/MainApp.h"
#include "app/ShutdownGrace.h"
#include "engine/system/Text.h"
#include "engine/thread/Singleton.h"
#include "engine/thread/TavrinManager.h"
#include "engine/thread/ThreadManager.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptError.h"
#include "game/data/replay/ReplayFile.h"
#include "game/data/replay/ReplayInfo.h"
#include "platform/File.h"
#include "platform/Platform.h"
#include "platform/Window.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <pthread.h>
#include <string>
#include <thread>
#include <utility>

namespace Fenmoor {

namespace {

std::atomic<std::chrono::milliseconds::rep> g_gracePeriodMs{CShutdownGrace::kGracePeriod.count()};

// Turns SIGINT and SIGTERM into a close of the application window, so that an interrupted
// game ends the same way as a closed one. The signals are blocked in every thread made while
// it lives and taken by its own thread, which also starts the shutdown's grace period itself:
// the window thread may be the one that does not come round to the close.
class CTerminationWatcher {
public:
    CTerminationWatcher(CMainApp& app, CShutdownGrace& grace) : m_app(app), m_grace(grace) {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &m_signals, &m_previous);
        m_thread = std::thread([this] { run(); });
    }
    ~CTerminationWatcher() {
        m_stop.store(true);
        pthread_kill(m_thread.native_handle(), SIGTERM);
        m_thread.join();
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    CTerminationWatcher(const CTerminationWatcher&) = delete;
    CTerminationWatcher& operator=(const CTerminationWatcher&) = delete;

private:
    void run() {
        for (;;) {
            int signal = 0;
            if (sigwait(&m_signals, &signal) != 0) {
                continue;
            }
            if (m_stop.load()) {
                return;
            }
            m_grace.arm();
            m_app.closeWindow();
        }
    }

    CMainApp& m_app;
    CShutdownGrace& m_grace;
    sigset_t m_signals;
    sigset_t m_previous;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

void setShutdownGracePeriod(std::chrono::milliseconds period) {
    g_gracePeriodMs.store(period.count());
}

namespace {

// Runs `run`; what it throws on the main thread ends the run with a line on stderr and status 1
// instead of std::terminate's abort (the first allocations of a launch under a memory limit, a
// thread that cannot be made). The other threads are joined while the run unwinds.
template <typename Run> int endingExceptionsWithALine(Run&& run) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        std::fputs("fenmoor: not enough memory\n", stderr);
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "fenmoor: %s\n", exception.what());
    }
    return 1;
}

int runOnPlatform(int argc, char** argv) {
    CCommandLine options;
    std::string optionError;
    if (!parseCommandLine(argc, argv, options, optionError)) {
        std::fprintf(stderr, "%s\n", optionError.c_str());
        return 1;
    }
    if (options.help) {
        if (std::fputs(fenmoorOptionsText(), stdout) < 0 || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "fenmoor: the options could not be written\n");
            return 1;
        }
        return 0;
    }
    bool initialized = false;
    std::string failedStep;
    {
        // Alive for the whole run; at its end it waits for every thread.
        Tavrin::TvTavrinManager engine(argc, argv);
        // A replay that cannot be read is refused before the game starts.
        if (options.playReplay) {
            Replay::CReplayInfo replay;
            if (!Replay::readReplayFile(replay, Tavrin::Platform::toProgramPath(*options.playReplay))) {
                std::fprintf(stderr, "fenmoor: the replay file '%s' cannot be read\n",
                             options.playReplay->c_str());
                return 1;
            }
        }
        if (!CMainApp::create()) {
            std::fprintf(stderr, "fenmoor: the application already exists\n");
            return 1;
        }
        std::shared_ptr<CMainApp> app(CMainApp::ms_pApp.load());
        app->setCommandLine(options);
        if (options.startScene) {
            CGameManagerEnvironment environment = CGameManager::getInstance()->getEnvironment();
            environment.startupSceneID = *options.startScene;
            CGameManager::getInstance()->setEnvironment(std::move(environment));
        }
        {
            CShutdownGrace::Hooks hooks;
            hooks.gracePeriod = std::chrono::milliseconds(g_gracePeriodMs.load());
            // A sanitized build on a loaded machine may take longer than the grace period to
            // finish a floor's setup; its test runs set a longer one here.
            if (const char* text = std::getenv("TAVRIN_SHUTDOWN_GRACE_MS")) {
                const long long ms = std::strtoll(text, nullptr, 10);
                if (ms > 0) {
                    hooks.gracePeriod = std::chrono::milliseconds(ms);
                }
            }
            CShutdownGrace grace(std::move(hooks));
            app->setCloseListener([&grace] { grace.arm(); });
            CTerminationWatcher watcher(*app, grace);
            if (Tavrin::Thread::TvThreadManager::getInstance()->startThread(app) != 0) {
                std::fprintf(stderr, "fenmoor: the window thread could not be started\n");
                return 1;
            }
            Tavrin::Thread::TvThreadManager::getInstance()->waitAllThread();
            app->setCloseListener(nullptr);
        }
        initialized = app->isInitialized();
        failedStep = Tavrin::Utility::narrow(app->getFailedStep());
        app.reset();
        // A start-up that failed leaves a partly built game manager; it goes while the engine
        // is still alive.
        Tavrin::System::singleton<CGameManager>::release();
    }
    Tavrin::Platform::shutdownWindowSystem();
    if (!initialized) {
        if (failedStep.empty()) {
            std::fprintf(stderr, "fenmoor: the window could not be created\n");
        } else {
            std::fprintf(stderr, "fenmoor: the game could not start (%s)\n", failedStep.c_str());
        }
        return 1;
    }
    // A thread that an exception ended (its line is above) may have been the game thread itself,
    // whose end ended the program in order: the run failed all the same.
    if (Tavrin::Thread::TvThreadManager::getEscapedExceptionCount() > 0) {
        std::fprintf(stderr, "fenmoor: a thread ended by an exception during the run (named above)\n");
        return 1;
    }
    // A scene (or any script) that did not compile left the game running without it; the run
    // still failed, and says so in its status.
    if (hasScriptFailedToCompile()) {
        std::fprintf(stderr, "fenmoor: a script did not compile during the run (named above)\n");
        return 1;
    }
    return 0;
}

} // namespace

int runGame(int argc, char** argv) {
    return endingExceptionsWithALine([&] {
        Tavrin::Platform::selectProgramBackend();
        return runOnPlatform(argc, argv);
    });
}

int runGameOnCurrentPlatform(int argc, char** argv) {
    return endingExceptionsWithALine([&] { return runOnPlatform(argc, argv); });
}

} // namespace Fenmoor
