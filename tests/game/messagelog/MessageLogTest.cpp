// The floor's message log: committed sets, listeners, the quick log's groups and timing, its
// window layout and drawing, and messages from a second thread.

#include "engine/font/Font.h"
#include "engine/font/FontRenderer.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/QuickLog.h"
#include "tests/sprite/FakeGraphics.h"
#include "tests/support/FloorKit/RecordingSceneSide.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor::Dungeon {
namespace {

using Test::CRecordingGeneralWindow;
using Test::CRecordingSceneSide;

constexpr float kLineHeight = 40.0f;

class CountingListener final : public CMessageEventListener {
public:
    void onAddMessage() override { ++calls; }
    std::atomic<int> calls{0};
};

// A log with its quick log over a recording scene side; the window's font has a line height
// of 40 and glyphs for "A" to "D", drawn through a recording sprite.
class MessageLog : public ::testing::Test {
protected:
    void SetUp() override {
        CGameManager* game = CGameManager::getInstance();
        ASSERT_TRUE(game->createRenderQueue());
        game->setRenderer(&renderer);
        auto side = std::make_unique<CRecordingSceneSide>();
        sceneSide = side.get();
        game->setSceneSide(std::move(side));

        font->setLineHeight(static_cast<uint32_t>(kLineHeight));
        font->resizePages(1);
        font->setPage(0, Tavrin::Graphics::TvTexturePtr(&page));
        for (char16_t c = u'A'; c <= u'D'; ++c) {
            auto glyph = std::make_shared<Tavrin::FontLib::TvCharDesc>();
            glyph->right = 10.0f;
            glyph->bottom = 20.0f;
            glyph->xAdvance = 10.0f;
            font->setChar(c, glyph);
        }
    }
    void TearDown() override {
        log.reset();
        CGameManager* game = CGameManager::getInstance();
        game->setSceneSide(nullptr);
        game->setRenderer(nullptr);
        game->getRenderQueue()->clear();
    }

    // The log's quick log made, with the test font in its window's renderer.
    void createQuickLog() {
        ASSERT_TRUE(log.createQuickLog());
        window().getFontRenderer()->setFont(font);
    }
    CRecordingGeneralWindow& window() { return *sceneSide->windows().back(); }
    std::vector<std::u16string> shownTexts() {
        std::vector<std::u16string> texts;
        for (const Message& message : log.getQuickLog()->getShownLines()) {
            texts.push_back(message.text);
        }
        return texts;
    }

    Tavrin::Test::FakeRenderer renderer;
    Tavrin::Test::FakeTexture page;
    std::shared_ptr<Tavrin::FontLib::TvFont> font = std::make_shared<Tavrin::FontLib::TvOutlineFont>();
    CRecordingSceneSide* sceneSide = nullptr;
    CMessageManager log;
};

TEST_F(MessageLog, TheQuickLogWindowIsAPlainTextWindowReadyForThreeLines) {
    ASSERT_TRUE(log.createQuickLog());
    const CRecordingGeneralWindow& made = window();
    EXPECT_EQ(made.frameStyle, 0);
    EXPECT_TRUE(made.initialized);
    EXPECT_NE(made.fontRenderer, nullptr) << "a new renderer of the game manager";
    EXPECT_EQ(made.windowMode, IGeneralWindow::WindowMode_Text);
    EXPECT_FALSE(made.showTitle);
    EXPECT_EQ(made.x, 20.0f);
}

TEST_F(MessageLog, ALogWithoutAWindowFailsToCreateItsQuickLogAndStaysReset) {
    sceneSide->setFailWindows(true);
    EXPECT_FALSE(log.createQuickLog()) << "no window made";
    EXPECT_EQ(log.getQuickLog(), nullptr);

    sceneSide->setFailWindows(false);
    log.addMessage(1, u"A");
    ASSERT_TRUE(log.createQuickLog());
    EXPECT_TRUE(log.getHistory().empty()) << "a new quick log starts a reset log";
    sceneSide->setFailWindowInitialize(true);
    EXPECT_FALSE(log.createQuickLog()) << "window that cannot be initialized";
    EXPECT_EQ(log.getQuickLog(), nullptr);
    EXPECT_FALSE(log.isBusy());
}

// Four lines in one frame: three on screen, the fourth as its own group after half a second,
// on screen for 2.5 s; the window sits one line higher and is one line taller for three lines.
TEST_F(MessageLog, FourLinesInOneFrameShowAsThreeThenOneAndThenHide) {
    createQuickLog();
    for (const char16_t* text : {u"A", u"B", u"C", u"D"}) {
        log.addMessage(CMessageManager::kKindLine, text);
    }
    EXPECT_FALSE(log.isBusy()) << "lines count from the next update";

    struct Step {
        float dt;
        std::vector<std::u16string> shown;
        bool busy;
    };
    const std::vector<Step> steps = {
        {0.1f, {u"A", u"B", u"C"}, true},
        {0.3f, {u"A", u"B", u"C"}, true}, // 0.4 s on screen
        {0.2f, {u"D"}, false},            // 0.6: next group, at 0.2
        {2.2f, {u"D"}, false},            // 2.4
        {0.1f, {}, false},                // 2.5: hidden
        {1.0f, {}, false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        log.update(steps[i].dt);
        EXPECT_EQ(shownTexts(), steps[i].shown) << "step " << i;
        EXPECT_EQ(log.getQuickLog()->isShowing(), !steps[i].shown.empty()) << "step " << i;
        EXPECT_EQ(log.isBusy(), steps[i].busy) << "step " << i;
        const bool three = steps[i].shown.size() == 3;
        EXPECT_EQ(window().y, three ? 460.0f - kLineHeight : 460.0f) << "step " << i;
        EXPECT_FLOAT_EQ(window().height, (three ? 3.0f : 2.0f) * kLineHeight + 1.4f * kLineHeight)
            << "step " << i;
        EXPECT_EQ(window().width, 760.0f);
        EXPECT_EQ(window().lastStep, steps[i].dt) << "the window is updated every frame";
    }
    EXPECT_EQ(log.getHistory().size(), 4u) << "every message a set of its own";
}

// Kind 3 is logged and announced but never shown; kind 0 is nothing at all; a kind of the
// caller's own shows like 1.
TEST_F(MessageLog, MessageKindsDecideWhatIsLoggedAnnouncedAndShown) {
    createQuickLog();
    CountingListener listener;
    log.addMessageEventListener(&listener);
    log.addMessageEventListener(nullptr);

    log.addMessage(CMessageManager::kKindBackground, u"background");
    log.addMessage(CMessageManager::kKindNone, u"none");
    log.addMessage(7, u"own kind");
    log.update(0.1f);

    EXPECT_EQ(shownTexts(), (std::vector<std::u16string>{u"own kind"}));
    EXPECT_EQ(listener.calls.load(), 2);
    const auto history = log.getHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(*history[0], (MessageSet{{3, u"background"}}));
    EXPECT_EQ(*history[1], (MessageSet{{7, u"own kind"}}));

    log.removeMessageEventListener(&listener);
    log.removeMessageEventListener(&listener);
    log.addMessage(1, u"A");
    EXPECT_EQ(listener.calls.load(), 2) << "removed once, and a second removal does nothing";
}

TEST_F(MessageLog, AListenerMayAddAMessageOfItsOwn) {
    createQuickLog();
    class Replying final : public CMessageEventListener {
    public:
        explicit Replying(CMessageManager& log) : m_log(log) {}
        void onAddMessage() override {
            if (++calls == 1) {
                m_log.addMessage(1, u"reply");
            }
        }
        int calls = 0;

    private:
        CMessageManager& m_log;
    } replying(log);
    log.addMessageEventListener(&replying);
    log.addMessage(1, u"first");
    EXPECT_EQ(replying.calls, 2);
    EXPECT_EQ(log.getHistory().size(), 2u);
}

TEST_F(MessageLog, AnOpenSetCollectsMessagesUntilItIsCommitted) {
    createQuickLog();
    log.beginMessageSet();
    log.addMessage(1, u"A");
    log.addMessage(1, u"B");
    EXPECT_TRUE(log.getHistory().empty());
    log.commitMessageSet();
    log.commitMessageSet();
    const auto history = log.getHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(*history[0], (MessageSet{{1, u"A"}, {1, u"B"}}));
}

TEST_F(MessageLog, ClearingTheQuickLogHidesItAtOnceAndDropsTheWaitingGroupsButKeepsTheHistory) {
    createQuickLog();
    for (const char16_t* text : {u"A", u"B", u"C", u"D"}) {
        log.addMessage(1, text);
    }
    log.update(0.1f);
    ASSERT_TRUE(log.isBusy());
    log.addMessage(1, u"late");
    log.clearQuickLog();
    EXPECT_FALSE(log.isBusy());
    EXPECT_FALSE(log.getQuickLog()->isShowing());
    log.update(0.1f);
    EXPECT_TRUE(shownTexts().empty()) << "the line of this frame went too";
    EXPECT_EQ(log.getHistory().size(), 5u);
}

TEST_F(MessageLog, ClearingTheLogDropsListenersHistoryAndLinesButKeepsTheWindow) {
    createQuickLog();
    CountingListener listener;
    log.addMessageEventListener(&listener);
    log.addMessage(1, u"A");
    log.update(0.1f);
    const std::shared_ptr<IGeneralWindow> windowBefore = log.getQuickLog()->getWindow();

    log.clear();
    EXPECT_TRUE(log.getHistory().empty());
    EXPECT_FALSE(log.getQuickLog()->isShowing());
    EXPECT_EQ(log.getQuickLog()->getWindow(), windowBefore);
    log.addMessage(1, u"B");
    EXPECT_EQ(listener.calls.load(), 1) << "a listener registers again after a clear";

    log.reset();
    EXPECT_EQ(log.getQuickLog(), nullptr);
}

// Battle lines colour names with numbered colour tags: the lines are drawn with the window's
// palette, so the tags turn into colours instead of showing as text.
TEST_F(MessageLog, LinesDrawTheirColourTagsWithTheWindowsPalette) {
    createQuickLog();
    const Tavrin::Graphics::TvColor white{1.0f, 1.0f, 1.0f, 1.0f};
    const Tavrin::Graphics::TvColor red{1.0f, 0.0f, 0.0f, 1.0f};
    window().markupArguments = {white, red};
    log.addMessage(1, u"<1:COLOR>AB</COLOR>C");
    log.update(0.1f);
    renderer.sprite.calls.clear();
    auto& queue = *CGameManager::getInstance()->getRenderQueue();
    queue.clear();
    log.draw();
    queue.execute();

    std::vector<float> greens;
    std::vector<float> lefts;
    Tavrin::Graphics::TvColor colour = white;
    for (const auto& call : renderer.sprite.calls) {
        if (call.kind == Tavrin::Test::SpriteCall::Kind::Color) {
            colour = call.color;
        } else if (call.kind == Tavrin::Test::SpriteCall::Kind::Draw) {
            lefts.push_back(call.dst.left);
            greens.push_back(colour.g);
        }
    }
    EXPECT_EQ(lefts, (std::vector<float>{80.0f, 90.0f, 100.0f})) << "no tag drawn as text";
    EXPECT_EQ(greens, (std::vector<float>{0.0f, 0.0f, 1.0f})) << "A and B red, C white";
}

// The log's drawing is queued at the LogWindow priority; it draws the window, then the lines
// from (80, 485) one line apart (one line higher for three lines), and nothing while hidden.
TEST_F(MessageLog, TheQuickLogDrawsItsWindowAndLinesAtTheLogWindowPriority) {
    createQuickLog();
    auto& queue = *CGameManager::getInstance()->getRenderQueue();
    const auto drawFrame = [&] {
        queue.clear();
        renderer.sprite.calls.clear();
        std::vector<int> windowDrawsAround;
        queue.addRenderQueue(7600001, [&] { windowDrawsAround.push_back(window().draws); });
        log.draw();
        queue.addRenderQueue(7599999, [&] { windowDrawsAround.push_back(window().draws); });
        queue.sort();
        queue.execute();
        return windowDrawsAround;
    };
    const auto glyphTops = [&] {
        std::vector<std::pair<float, float>> tops;
        for (const auto& call : renderer.sprite.calls) {
            if (call.kind == Tavrin::Test::SpriteCall::Kind::Draw) {
                tops.emplace_back(call.dst.left, call.dst.top);
            }
        }
        return tops;
    };

    EXPECT_EQ(drawFrame(), (std::vector<int>{0, 0})) << "hidden: nothing drawn";

    for (const char16_t* text : {u"A", u"B", u"C", u"D"}) {
        log.addMessage(1, text);
    }
    log.update(0.1f);
    EXPECT_EQ(drawFrame(), (std::vector<int>{0, 1}));
    EXPECT_EQ(glyphTops(),
              (std::vector<std::pair<float, float>>{
                  {80.0f, 485.0f - kLineHeight}, {80.0f, 485.0f}, {80.0f, 485.0f + kLineHeight}}));
    log.update(0.5f);
    drawFrame();
    EXPECT_EQ(glyphTops(), (std::vector<std::pair<float, float>>{{80.0f, 485.0f}}));

    // A log gone before the queue runs draws nothing.
    queue.clear();
    log.draw();
    const int drawsBefore = window().draws;
    log.reset();
    queue.execute();
    EXPECT_EQ(window().draws, drawsBefore);
}

// A second thread (the dungeon's loader during floor set-up) logs while the game thread updates,
// draws and asks whether the log is busy: every message is committed and announced once, and
// the quick log drains afterwards.
TEST_F(MessageLog, MessagesFromASecondThreadDuringUpdatesAreAllLoggedAndShown) {
    createQuickLog();
    CountingListener listener;
    log.addMessageEventListener(&listener);
    constexpr int kMessages = 400;
    const auto textOf = [](int i) {
        const std::string digits = std::to_string(i);
        return std::u16string(digits.begin(), digits.end());
    };
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < kMessages; ++i) {
            log.addMessage(i % 4 == 3 ? CMessageManager::kKindBackground : CMessageManager::kKindLine,
                           textOf(i));
        }
        done = true;
    });
    // Every group is on screen at the end of the update that takes it (0.3 s is below its time).
    std::set<std::u16string> seen;
    const auto frame = [&] {
        log.update(0.3f);
        for (const Message& message : log.getQuickLog()->getShownLines()) {
            seen.insert(message.text);
        }
    };
    auto& queue = *CGameManager::getInstance()->getRenderQueue();
    while (!done.load()) {
        frame();
        (void)log.isBusy();
        queue.clear();
        log.draw();
        queue.execute();
    }
    loader.join();
    // The lines added since the last update reach the queue with the next one.
    for (int i = 0; i == 0 || (i < kMessages && (log.isBusy() || log.getQuickLog()->isShowing())); ++i) {
        frame();
    }
    EXPECT_FALSE(log.isBusy());
    EXPECT_EQ(listener.calls.load(), kMessages);
    EXPECT_EQ(log.getHistory().size(), static_cast<size_t>(kMessages));
    std::set<std::u16string> shown;
    for (int i = 0; i < kMessages; ++i) {
        if (i % 4 != 3) {
            shown.insert(textOf(i));
        }
    }
    EXPECT_EQ(seen, shown);
}

} // namespace
} // namespace Fenmoor::Dungeon
