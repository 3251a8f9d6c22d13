/*
 * Takes the process from launch to exit code: picks the window backend, brings the engine up,
 * starts the application on a thread and blocks until the threads finish. The outcome is copied
 * out of the application before it is released, and a failed start is reported only once the
 * engine and the window system are down.
 */
#include "game/core/app/RunGame.h"

#include "engine/system/Text.h"
#include "engine/thread/Singleton.h"
#include "engine/thread/TavrinManager.h"
#include "engine/thread/ThreadManager.h"
#include "game/core/app/MainApp.h"
#include "game/core/manager/GameManager.h"
#include "platform/Platform.h"
#include "platform/Window.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Fenmoor {

int runGame(int argc, char** argv) {
    Tavrin::Platform::selectBackend(Tavrin::Platform::Backend::Sdl);
    return runGameOnCurrentPlatform(argc, argv);
}

int runGameOnCurrentPlatform(int argc, char** argv) {
    bool initialized = false;
    std::string failedStep;
    {
        // Alive for the whole run; at its end it waits for every thread.
        Tavrin::TvTavrinManager engine(argc, argv);
        if (!CMainApp::create()) {
            std::fprintf(stderr, "fenmoor: the application already exists\n");
            return 1;
        }
        // This reference keeps the application alive after its thread ends, so the result can
        // still be read below.
        std::shared_ptr<CMainApp> app(CMainApp::ms_pApp.load());
        if (Tavrin::Thread::TvThreadManager::getInstance()->startThread(app) != 0) {
            std::fprintf(stderr, "fenmoor: the window thread could not be started\n");
            return 1;
        }
        Tavrin::Thread::TvThreadManager::getInstance()->waitAllThread();
        initialized = app->isInitialized();
        // Copied as narrow text because the message is printed after the application is gone.
        failedStep = Tavrin::Utility::narrow(app->getFailedStep());
        app.reset();
        // A start-up that failed leaves a partly built game manager; it goes while the engine
        // is still alive.
        Tavrin::System::singleton<CGameManager>::release();
    }
    Tavrin::Platform::shutdownWindowSystem();
    if (!initialized) {
        // No recorded step while still uninitialized is taken as a failure of the window itself.
        if (failedStep.empty()) {
            std::fprintf(stderr, "fenmoor: the window could not be created\n");
        } else {
            std::fprintf(stderr, "fenmoor: the game could not start (%s)\n", failedStep.c_str());
        }
        return 1;
    }
    return 0;
}

} // namespace Fenmoor
