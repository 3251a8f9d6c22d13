#include "app/BootWindow.h"
#include "engine/thread/TavrinManager.h"
#include "engine/thread/ThreadManager.h"
#include "platform/Platform.h"
#include "platform/Window.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    Tavrin::Platform::selectBackend(Tavrin::Platform::Backend::Sdl);
    Fenmoor::CBootWindow::installTerminationHandlers();
    bool created = false;
    {
        // Alive for the whole run; at its end it waits for every thread and closes the
        // thread manager.
        Tavrin::TvTavrinManager engine(argc, argv);
        auto window = std::make_shared<Fenmoor::CBootWindow>();
        if (Tavrin::Thread::TvThreadManager::getInstance()->startThread(window) != 0) {
            std::fprintf(stderr, "fenmoor: the window thread could not be started\n");
            return 1;
        }
        Tavrin::Thread::TvThreadManager::getInstance()->waitAllThread();
        created = window->wasCreated();
    }
    Tavrin::Platform::shutdownWindowSystem();
    if (!created) {
        std::fprintf(stderr, "fenmoor: the window could not be created\n");
        return 1;
    }
    return 0;
}
