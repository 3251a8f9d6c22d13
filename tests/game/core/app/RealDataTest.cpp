#include "game/core/app/MainApp.h"
#include "game/core/app/RunGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace Fenmoor::Test {
namespace {

// The program started in the content build's data folder: it boots with the real archives
// and the sample settings, runs its frame loop, and closes in order when the window is
// closed. Skipped when the content was not built.
TEST(RealData, BootsFromTheDataFolderAndClosesInOrder) {
    const std::filesystem::path data = TAVRIN_DATA_DIR;
    if (!std::filesystem::exists(data / "d900.bin") || !std::filesystem::exists(data / "d000.bin")) {
        GTEST_SKIP() << "the content was not built";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("TAVRIN_DEBUG", "1", 1);
            if (chdir(data.c_str()) != 0) {
                std::_Exit(3);
            }
            // The user closes the window once the game has run for a moment.
            std::thread user([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                if (CMainApp* app = CMainApp::ms_pApp.load()) {
                    if (Tavrin::Window::TvWindowHandle window = app->getWindowHandle()) {
                        window->post(Tavrin::Platform::Message::Close);
                    }
                }
            });
            user.detach();
            std::_Exit(runGameOnCurrentPlatform(0, nullptr));
        },
        ::testing::ExitedWithCode(0),
        "GameThread h=(.|\n)*CMainApp closeMessage.\n(.|\n)*CMainApp terminate.\n(.|\n)*"
        "ms_pInstance.release\\(\\).\n(.|\n)*OK.\n");
}

} // namespace
} // namespace Fenmoor::Test
