#include "app/GameAssembly.h"
#include "engine/system/Text.h"
#include "engine/thread/TavrinManager.h"
#include "game/data/record/RecordNotice.h"
#include "platform/File.h"
#include "tests/game/core/manager/ManagerTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace Fenmoor::Test {
namespace {

using Tavrin::TvTavrinManager;

// The game's start-up scene replaced by one that queues record 108 ("湿原の試練を越えて") on
// its first update, as a scene would after loading a save that unlocked it.
class QueueingScene final : public Tavrin::SceneController::TvSceneBase {
public:
    explicit QueueingScene(CGameManager& game) : m_game(game) {}
    // Scenes update inside the game thread's frame, under the frame lock; the analysis cannot
    // follow the scene controller's call.
    bool update() override TAVRIN_NO_THREAD_SAFETY_ANALYSIS {
        if (!m_queued) {
            auto* notice = dynamic_cast<Record::CRecordNotice*>(m_game.getRecordNotice());
            m_queued = notice != nullptr && notice->getQueue() != nullptr && notice->getQueue()->push(108);
        }
        return true;
    }

private:
    CGameManager& m_game;
    bool m_queued = false;
};

// Counts the pixels of the banner's medal (gold) and of the name (near white) in a frame.
struct BannerPixels {
    int gold = 0;
    int white = 0;
};
BannerPixels bannerPixels(const Tavrin::Platform::Frame& frame) {
    BannerPixels pixels;
    for (int y = 506; y < 566; ++y) {
        for (int x = 200; x < 600; ++x) {
            const uint32_t p =
                frame
                    .argb[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)];
            const int r = static_cast<int>((p >> 16) & 0xFF);
            const int g = static_cast<int>((p >> 8) & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            if (x < 260 && r > 200 && g > 140 && b < 140) {
                ++pixels.gold;
            }
            if (x >= 253 && r > 230 && g > 230 && b > 230) {
                ++pixels.white;
            }
        }
    }
    return pixels;
}

// The game built from its own assembly list over the content build's archives: the common
// data loads without a missing file, and a record queued by a scene shows as the notice at
// (400, 536) in the presented frames. Skipped when the content was not built.
TEST(RecordNoticeScene, AQueuedRecordIsSeenInTheRunningGame) {
    const std::filesystem::path data = Tavrin::Test::dataDir();
    if (!std::filesystem::exists(data / "d000.bin") || !std::filesystem::exists(data / "d900.bin")) {
        GTEST_SKIP() << "the content was not built";
    }
    const std::u16string previousDirectory = TvTavrinManager::getCurrentDirectoryW();
    TvTavrinManager::setCurrentDirectoryW(Tavrin::Platform::toProgramPath(data.string()));
    Tavrin::Test::LogCapture log;
    {
        FakeGameWindow window((data / "config.ini").string());
        CGameManager game;
        CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
        environment.showMessage = [](std::string_view, std::string_view) {};
        environment.createSceneFactory = [&game] {
            return std::make_shared<FunctionSceneFactory>(
                [&game](int32_t) { return std::make_shared<QueueingScene>(game); });
        };
        game.setEnvironment(environment);
        game.setGameWindow(&window);
        game.setInitializationSteps(makeGameAssembly(game));
        ASSERT_TRUE(game.initialize()) << Tavrin::Utility::narrow(game.getFailedStep());

        ASSERT_NE(game.getCommonData(), nullptr);
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(game.getCommonData()->getTexture(i)) << "texture " << i;
        }
        for (int i = 0; i < 17; ++i) {
            EXPECT_NE(game.getCommonData()->getSystemSE(i), nullptr) << "sound " << i;
        }

        // The name is fully in from 1.76 s after the record was queued until 3.76 s.
        BannerPixels seen;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && (seen.gold < 200 || seen.white < 50)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Tavrin::Platform::Frame frame;
            if (game.getRenderer()->getPresentedFrame(frame) && frame.width == 800 && frame.height == 600) {
                seen = bannerPixels(frame);
            }
        }
        EXPECT_GE(seen.gold, 200) << "the medal of the popup window";
        EXPECT_GE(seen.white, 50) << "the record's name";
        game.terminate();
    }
    TvTavrinManager::setCurrentDirectoryW(previousDirectory);
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("missing"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("could not be loaded"), std::string::npos) << line.text;
    }
}

} // namespace
} // namespace Fenmoor::Test
