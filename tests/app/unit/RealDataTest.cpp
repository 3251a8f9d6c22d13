#include "app/MainApp.h"
#include "app/RunGame.h"
#include "game/core/settings/GameSetting.h"

#include "tests/support/TestPaths.h"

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
    const std::filesystem::path data = Tavrin::Test::dataDir();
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

// The sample settings file beside the archives holds every key with its default.
TEST(RealData, TheSampleSettingsFileGivesTheDefaults) {
    const std::filesystem::path sample = std::filesystem::path(Tavrin::Test::dataDir()) / "config.ini";
    if (!std::filesystem::exists(sample)) {
        GTEST_SKIP() << "the content was not built";
    }
    CGameSetting defaults((std::filesystem::path(Tavrin::Test::dataDir()) / "no-such-config.ini").string());
    CGameSetting fromSample(sample.string());
    ASSERT_TRUE(defaults.load());
    ASSERT_TRUE(fromSample.load());
    EXPECT_EQ(fromSample.isFullScreen(), defaults.isFullScreen());
    EXPECT_EQ(fromSample.getWindowWidth(), defaults.getWindowWidth());
    EXPECT_EQ(fromSample.isScreenSaverCancel(), defaults.isScreenSaverCancel());
    EXPECT_EQ(fromSample.isHighFont(), defaults.isHighFont());
    EXPECT_EQ(fromSample.getFrameSkip(), defaults.getFrameSkip());
    EXPECT_EQ(fromSample.getMasterVolume(), defaults.getMasterVolume());
    EXPECT_EQ(fromSample.getPlayerName(), defaults.getPlayerName());
    EXPECT_EQ(fromSample.getKeyboardKeys(), defaults.getKeyboardKeys());
    EXPECT_EQ(fromSample.getPadButtons(), defaults.getPadButtons());
    EXPECT_EQ(fromSample.getAccessToken(), defaults.getAccessToken());
    EXPECT_EQ(fromSample.getAccessSecret(), defaults.getAccessSecret());
    EXPECT_EQ(fromSample.isTweetOnDead(), defaults.isTweetOnDead());
    EXPECT_EQ(fromSample.isTweetOnCleared(), defaults.isTweetOnCleared());
    EXPECT_EQ(fromSample.isTweetOnRetired(), defaults.isTweetOnRetired());
    EXPECT_EQ(fromSample.isTweetOnReturned(), defaults.isTweetOnReturned());
    EXPECT_EQ(fromSample.isTweetOnMonsterHouse(), defaults.isTweetOnMonsterHouse());
    EXPECT_EQ(fromSample.isAddHashTag(), defaults.isAddHashTag());
}

} // namespace
} // namespace Fenmoor::Test
