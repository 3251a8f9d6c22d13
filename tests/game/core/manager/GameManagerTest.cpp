/*
 * Takes CGameManager through a full start-up and shutdown, through start-ups that fail at a chosen
 * step, and through scene changes. The start-up tests write game archives to a scratch directory
 * and swap the message box, the graphics library and the scene factory for versions that record or
 * do little. That environment has to be set before initialize, which reads the archives and calls
 * these functions. The checks then compare the recorded calls and log lines with the expected
 * order, and look at what the manager still holds.
 */
#include "ManagerTestSupport.h"

#include "engine/graphics/GraphicsTypes.h"
#include "engine/system/Text.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

using Tavrin::SceneController::TvSceneBase;
using Tavrin::Test::ScratchDirectory;

struct MessageRecord {
    // Text first, caption second, in the order the messages were shown.
    std::vector<std::pair<std::string, std::string>> shown;
};

// The functions keep references to both arguments, so these must outlive the manager that uses the
// environment. The tests declare them before the manager, which is therefore destroyed first.
CGameManagerEnvironment testEnvironment(MessageRecord& messages, std::vector<std::string>& graphicsLog) {
    CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
    environment.showMessage = [&messages](std::string_view text, std::string_view caption) {
        messages.shown.emplace_back(std::string(text), std::string(caption));
    };
    environment.createGraphics = [&graphicsLog]() -> Tavrin::Graphics::ITavrinGraphics* {
        graphicsLog.push_back("create");
        // The tests see the object being given back as a "release" entry in the same log.
        return new RecordingGraphics(graphicsLog);
    };
    // The start-up scene only keeps the game running.
    environment.createSceneFactory = [] {
        // Only scene 2 exists here; a request for another ID gets a null scene.
        return std::make_shared<FunctionSceneFactory>(
            [](int32_t id) { return id == 2 ? std::make_shared<TvSceneBase>() : nullptr; });
    };
    return environment;
}

TEST(GameManagerStartup, AMissingArchiveStopsAtOnceWithOneMessageAndNoEmptyReader) {
    ScratchDirectory directory;
    writeGameArchives(directory, /*withD900=*/false);
    MessageRecord messages;
    std::vector<std::string> graphicsLog;
    CGameManager manager;
    manager.setEnvironment(testEnvironment(messages, graphicsLog));

    EXPECT_FALSE(manager.initialize());
    EXPECT_EQ(manager.getFailedStep(), u"archives");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, "データファイルを読み込めませんでした。");
    EXPECT_EQ(messages.shown[0].second, "Error");
    EXPECT_EQ(manager.getMusicReader(), nullptr);
    EXPECT_EQ(manager.getReaderPool().size(), 0u);
    // Creating the graphics library would have logged "create", so an empty log proves that the
    // start-up ended before that step.
    EXPECT_TRUE(graphicsLog.empty());
}

TEST(GameManagerStartup, StartsTheGameAndTerminatesInOrder) {
    ScratchDirectory directory;
    writeGameArchives(directory);
    // Declared before the manager, which keeps a pointer to the window and closes it while
    // shutting down.
    FakeGameWindow window(writeConfig(directory, "HighFont=False\n"));
    MessageRecord messages;
    std::vector<std::string> graphicsLog;
    CGameManager manager;
    manager.setEnvironment(testEnvironment(messages, graphicsLog));
    manager.setGameWindow(&window);

    ASSERT_TRUE(manager.initialize()) << Tavrin::Utility::narrow(manager.getFailedStep());
    EXPECT_TRUE(messages.shown.empty());
    // The whole log is compared, so an extra or repeated graphics call during the start-up fails
    // here too.
    EXPECT_EQ(graphicsLog,
              (std::vector<std::string>{"create", "initialize 800x600 window", "createRenderer"}));
    ASSERT_NE(manager.getMusicReader(), nullptr);
    ASSERT_NE(manager.getMovieReader(), nullptr);
    EXPECT_NE(manager.getMusicReader(), manager.getMovieReader());
    EXPECT_EQ(manager.getReaderPool().size(), 1u);
    ASSERT_NE(manager.getFont(), nullptr);
    EXPECT_EQ(manager.getFont()->getName(), u"font_00"); // the high font is off
    EXPECT_EQ(manager.getSmallFont()->getName(), u"sfont_00");
    ASSERT_TRUE(manager.getRenderTarget());
    EXPECT_EQ(manager.getRenderTarget()->getWidth(), 800u);
    ASSERT_NE(manager.getVirtualKey(), nullptr);
    EXPECT_NE(manager.getRandomGenerator(), nullptr);
    // Scripts read through the pool from now on.
    ASSERT_NE(getScriptReaderProvider(), nullptr);
    // The provider is not limited to scripts: a font file in the archives is found as well, and an
    // unknown name gives false.
    EXPECT_TRUE(getScriptReaderProvider()->hasEntry(u"Font/font_00/font_00.fnt"));
    EXPECT_FALSE(getScriptReaderProvider()->hasEntry(u"Script/none.lua"));

    // The start-up scene shows the clear colour: black.
    Tavrin::Platform::Frame frame;
    // The game thread presents frames in its own time, so the test polls for the first one. The
    // limit of 20 seconds makes a thread that never presents fail the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!manager.getRenderer()->getPresentedFrame(frame) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(frame.width, 800);
    // One pixel from the middle is enough for a plain colour: with 800 x 600 = 480000 pixels this
    // is index 240000, the first pixel of row 300.
    EXPECT_EQ(frame.argb[frame.argb.size() / 2], 0xFF000000u);
    EXPECT_EQ(manager.getSceneController().getCurrentSceneID(), 2);

    // Captured only from here, so that lines of the start-up do not mix with those of the
    // shutdown.
    Tavrin::Test::LogCapture log;
    manager.terminate();
    EXPECT_EQ(window.closeCount(), 1); // the game thread's end closes the window
    std::vector<std::string> lines;
    for (const auto& line : log.lines()) {
        lines.push_back(line.text);
    }
    // The start-up list taken back, last step first: the game thread with its scenes and
    // sounds, the fonts, the renderer, the graphics device, and the audio system after it.
    const std::vector<std::string> expected = {"ゲームスレッド終了.\n",
                                               "シーンリセット.\n",
                                               "全サウンドの停止.\n",
                                               "デバッガー終了.\n",
                                               "resets.\n",
                                               "m_pRenderer->shutdown().\n",
                                               "m_pGraphics->terminate.\n",
                                               "TvAudioSystem::terminate().\n",
                                               "ms_pInstance.release().\n",
                                               "OK.\n"};
    // Finds the expected lines in order but allows others in between: `next` moves on only when
    // the awaited line comes. If "resets." came once, before the debugger's line, it would be
    // passed over, and `next` would stop at 4 instead of 10.
    size_t next = 0;
    for (const std::string& line : lines) {
        // The bound is tested first because more lines may follow after the last expected one.
        if (next < expected.size() && line == expected[next]) {
            ++next;
        }
    }
    EXPECT_EQ(next, expected.size()) << "shutdown lines out of order";
    EXPECT_EQ(graphicsLog.back(), "release");
    EXPECT_EQ(manager.getRenderer(), nullptr);
    // The provider is reached without the manager, so terminate has to take it back as well.
    EXPECT_EQ(getScriptReaderProvider(), nullptr);
}

TEST(GameManagerStartup, AFailingStepStopsTheStartupWithoutAMessageAndTakesBackTheStepsBefore) {
    // `what` only labels a failure; `failedStep` is the name getFailedStep must report.
    struct Case {
        const char* what;
        bool withFonts;
        bool withGraphics;
        std::u16string failedStep;
    };
    // Graphics come before fonts in the start-up. The second case therefore fails with a graphics
    // library already created, which must be released again.
    for (const Case& c : {Case{"no graphics library", true, false, u"graphics"},
                          Case{"no fonts in the archives", false, true, u"fonts"}}) {
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        writeGameArchives(directory);
        // Writes d000.bin again with nothing but a text file. The archive still exists and can be
        // read, so the archives step passes and the failure falls on the fonts.
        if (!c.withFonts) {
            Tavrin::Test::ArchiveBuilder()
                .add(u"Readme.txt", std::string_view("none"))
                .scrambled()
                .writeTo(directory.path() / "d000.bin");
        }
        MessageRecord messages;
        std::vector<std::string> graphicsLog;
        CGameManager manager;
        CGameManagerEnvironment environment = testEnvironment(messages, graphicsLog);
        if (!c.withGraphics) {
            environment.createGraphics = [] { return nullptr; };
        }
        manager.setEnvironment(environment);
        EXPECT_FALSE(manager.initialize());
        EXPECT_EQ(manager.getFailedStep(), c.failedStep);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(manager.getRandomGenerator(), nullptr); // later steps did not run
        EXPECT_EQ(manager.getVirtualKey(), nullptr);
        EXPECT_FALSE(manager.getGameThread().getHandle());
        // The steps that ran are taken back: the graphics library and the readers are gone.
        EXPECT_EQ(manager.getRenderer(), nullptr);
        EXPECT_EQ(manager.getGraphics(), nullptr);
        EXPECT_EQ(manager.getMusicReader(), nullptr);
        EXPECT_EQ(manager.getReaderPool().size(), 0u);
        EXPECT_EQ(getScriptReaderProvider(), nullptr);
        // Without graphics the replaced function logs nothing, so there is no last entry to look
        // at. The ASSERT keeps back() from being called on an empty vector.
        if (c.withGraphics) {
            ASSERT_FALSE(graphicsLog.empty());
            EXPECT_EQ(graphicsLog.back(), "release");
        }
    }
}

// The hand-over blocks as the scene changes see them.
class RecordingSettingData final : public ISettingDataBlocks {
public:
    void clearResultSetting() override {}
    void clearSceneSettings() override {}
    // Records each scene entered; the two clearing calls are of no interest to the test.
    void onSceneEntered(int32_t sceneID) override { entered.push_back(sceneID); }
    std::vector<int32_t> entered;
};

TEST(GameManagerSceneChange, TellsTheSettingDataWhichSceneWasEnteredClearsToOpaqueBlackAndLogsIt) {
    Tavrin::Test::LogCapture log;
    CGameManager manager;
    auto owned = std::make_unique<RecordingSettingData>();
    RecordingSettingData* data = owned.get();
    manager.setSettingData(std::move(owned));
    auto& controller = manager.getSceneController();
    // This test does not run initialize, so it sets the factory and registers the manager as
    // listener itself.
    controller.setSceneFactory(
        std::make_shared<FunctionSceneFactory>([](int32_t) { return std::make_shared<TvSceneBase>(); }));
    controller.addSceneEventListener(&manager);
    for (int32_t sceneID : {5, 4}) {
        // Set anew in each round to a colour that is neither black nor opaque, so the second check
        // cannot pass on what the first change left behind.
        manager.setClearColor(0x00123456u);
        controller.jumpScene(sceneID);
        ASSERT_TRUE(controller.update());
        EXPECT_EQ(manager.getClearColor(), 0xFF000000u);
    }
    EXPECT_EQ(data->entered, (std::vector<int32_t>{5, 4}));
    std::vector<std::string> scenes;
    for (const auto& line : log.lines()) {
        // rfind with position 0 matches only at the start of the line, which makes this a prefix
        // test; other log lines are ignored.
        if (line.text.rfind("Scene: ", 0) == 0) {
            scenes.push_back(line.text);
        }
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Scene: 5\n", "Scene: 4\n"}));
}

} // namespace
} // namespace Fenmoor::Test
