#include "app/LoaderWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Fenmoor::Test {
namespace {

// A loader thread that works through the jobs it is given, one millisecond each, and says it
// is busy from the moment a job is queued until the last one has run.
class FakeLoader {
public:
    FakeLoader() : m_thread([this] { run(); }) {}
    ~FakeLoader() {
        m_quit.store(true);
        m_thread.join();
    }
    void queue(int jobs) {
        m_queued.fetch_add(jobs);
        m_busy.store(true);
    }
    bool isBusy() const { return m_busy.load(); }
    int done() const { return m_done.load(); }

private:
    void run() {
        while (!m_quit.load()) {
            if (m_queued.load() > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                m_done.fetch_add(1);
                if (m_queued.fetch_sub(1) == 1) {
                    m_busy.store(false);
                }
            } else {
                std::this_thread::yield();
            }
        }
    }

    std::atomic<int> m_queued{0};
    std::atomic<int> m_done{0};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

TEST(LoaderWait, ReturnsOnlyOnceEveryLoaderHasFinishedItsWork) {
    FakeLoader floor;
    FakeLoader actions;
    floor.queue(20);
    actions.queue(5);
    const std::vector<CLoaderProbe> loaders = {
        {u"dungeon loader", [&floor] { return floor.isBusy(); }},
        {u"action loader", [&actions] { return actions.isBusy(); }},
    };
    EXPECT_TRUE(CLoaderWait().wait(loaders, [] { return false; }));
    EXPECT_EQ(floor.done(), 20);
    EXPECT_EQ(actions.done(), 5);
    // Idle loaders (or none at all) do not hold the game thread up.
    EXPECT_TRUE(CLoaderWait().wait(loaders, [] { return false; }));
    EXPECT_TRUE(CLoaderWait().wait({}, [] { return false; }));
}

TEST(LoaderWait, AStoppedGameThreadGivesUpWaiting) {
    const std::vector<CLoaderProbe> loaders = {{u"stuck loader", [] { return true; }}};
    std::atomic<bool> stopping{false};
    std::thread stopper([&stopping] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stopping.store(true);
    });
    EXPECT_FALSE(CLoaderWait().wait(loaders, [&stopping] { return stopping.load(); }));
    stopper.join();
}

#ifndef NDEBUG
TEST(LoaderWait, ALoaderBusyForThirtySecondsIsReportedByNameOnce) {
    CLoaderWait::Clock::time_point now{};
    int looks = 0;
    std::vector<std::u16string> reports;
    CLoaderWait::Hooks hooks;
    hooks.now = [&now] { return now; };
    hooks.pause = [&now, &looks] {
        now += std::chrono::seconds(1);
        ++looks;
    };
    hooks.report = [&reports](const std::u16string& name) { reports.push_back(name); };
    // The action loader finishes after 45 s of clock time; the floor's is idle.
    const std::vector<CLoaderProbe> loaders = {
        {u"dungeon loader", [] { return false; }},
        {u"action loader", [&looks] { return looks < 45; }},
    };
    EXPECT_TRUE(CLoaderWait(hooks).wait(loaders, [] { return false; }));
    EXPECT_EQ(reports, std::vector<std::u16string>{u"action loader"});

    reports.clear();
    looks = 16;
    EXPECT_TRUE(CLoaderWait(hooks).wait(loaders, [] { return false; }));
    EXPECT_TRUE(reports.empty()) << "29 s is not reported";
}
#endif

} // namespace
} // namespace Fenmoor::Test
