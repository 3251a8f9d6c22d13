#include "engine/thread/Singleton.h"
#include "engine/thread/ThreadManager.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Tests never open a window or a sound device unless a test asks for the SDL back end.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Tavrin::Platform::selectBackend(Tavrin::Platform::Backend::Headless);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Tests that started engine threads leave the thread manager open; close it as the
    // engine manager would at the end of main.
    using Tavrin::Thread::TvThreadManager;
    if (Tavrin::System::singleton<TvThreadManager>::exists()) {
        TvThreadManager::getInstance()->endMainThread();
    }
    return result;
}
