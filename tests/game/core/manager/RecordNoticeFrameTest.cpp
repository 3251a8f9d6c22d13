#include "ManagerTestSupport.h"

#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;
using Tavrin::SceneController::TvSceneBase;

struct Journal {
    std::mutex mutex;
    std::vector<std::string> lines;
    void add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
};

class JournalNotice final : public IRecordNoticeDisplay {
public:
    explicit JournalNotice(Journal& journal) : m_journal(journal) {}
    void update(float seconds) override { m_journal.add("notice update " + std::to_string(seconds)); }
    void draw(float x, float y) override {
        m_journal.add("notice draw at " + std::to_string(static_cast<int>(x)) + "," +
                      std::to_string(static_cast<int>(y)));
    }

private:
    Journal& m_journal;
};

// A fade that notes its updates (and whether the frame lock was free meanwhile) and draws.
class JournalFade final : public IScreenFade {
public:
    JournalFade(Journal& journal, CFrameLock& frameLock) : m_journal(journal), m_frameLock(frameLock) {}
    void start(uint8_t, float) override {}
    void reset() override {}
    void setRange(float, float) override {}
    void setFadeColor(int32_t, int32_t, int32_t) override {}
    void setFadeColorType(int32_t) override {}
    int32_t getFadeColorType() const override { return kColorBlack; }
    uint8_t getFadeType() const override { return eFadeNone; }
    void update(float seconds) override {
        // The lock is re-entrant, so only another thread can tell whether this one holds it.
        bool free = false;
        std::thread([&] {
            if (m_frameLock.tryLockFor(0)) {
                free = true;
                m_frameLock.unlock();
            }
        }).join();
        m_journal.add("fade update " + std::to_string(seconds) + (free ? " outside" : " inside") +
                      " the frame lock");
    }
    void draw() override { m_journal.add("fade draw"); }

private:
    Journal& m_journal;
    CFrameLock& m_frameLock;
};

// Updates, queues one drawing per frame and ends the game at its second draw.
class JournalScene final : public TvSceneBase {
public:
    JournalScene(CGameManager& game, Journal& journal) : m_game(game), m_journal(journal) {}
    bool update() override {
        m_journal.add("scene update");
        return true;
    }
    bool draw() override {
        m_game.getRenderQueue()->addRenderQueue(1000, [this] { m_journal.add("queued drawing"); });
        return ++m_draws < 2;
    }

private:
    CGameManager& m_game;
    Journal& m_journal;
    int m_draws = 0;
};

// The frame loop updates the fade outside the frame lock, then the notice with the frame step
// before the scene of each pass; it draws the fade over everything the render queue held and
// the notice at (400, 536) over the fade.
TEST(RecordNoticeFrame, TheFrameLoopUpdatesTheFadeAndTheNoticeBeforeTheSceneAndDrawsThemLast) {
    Tavrin::Test::ScopedFakeClock clock;
    Tavrin::Test::ScratchDirectory directory;
    FakeGameWindow window(writeConfig(directory, ""));
    CGameManager game;
    game.setGameWindow(&window);
    HeadlessDevice device;
    Graphics::ITavrinRenderer* renderer = device.renderer();
    ASSERT_NE(renderer, nullptr);
    game.setRenderer(renderer);
    game.createRenderQueue();

    Journal journal;
    game.setRecordNotice(std::make_unique<JournalNotice>(journal));
    game.setFade(std::make_unique<JournalFade>(journal, game.getFrameLock()));
    CGameManagerEnvironment environment = CGameManagerEnvironment::standard();
    environment.createSceneFactory = [&game, &journal] {
        return std::make_shared<FunctionSceneFactory>(
            [&game, &journal](int32_t) { return std::make_shared<JournalScene>(game, journal); });
    };
    game.setEnvironment(environment);
    game.getGameThread().addExitHandler([&game] { game.onGameThreadEnd(); });
    ASSERT_TRUE(game.startGameThread());
    ASSERT_TRUE(window.waitForClose());
    game.getGameThread().stop();

    // The first step is 0 (the frame timer was just reset); the fake clock keeps it there.
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{
                  "fade update 0.000000 outside the frame lock", "notice update 0.000000", "scene update",
                  "queued drawing", "fade draw", "notice draw at 400,536",
                  "fade update 0.000000 outside the frame lock", "notice update 0.000000", "scene update"}));
}

} // namespace
} // namespace Fenmoor::Test
