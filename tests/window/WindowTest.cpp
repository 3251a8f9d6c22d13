/*
 * Runs windows of the headless platform on their own threads and checks the hook list, a window's
 * life from start to terminate, and which other threads end with it. A test starts a window, waits
 * until it has been created, posts messages to its handle and then polls flags that the window's
 * callbacks set. Where the program itself is expected to end, or could be ended by a mistake, the
 * steps run in the child process of a death test, which reports by its exit status and a line on
 * stderr.
 */
#include "engine/thread/ThreadManager.h"
#include "engine/window/WindowBase.h"
#include "platform/headless/window/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Tavrin::Window;
using Tavrin::Platform::KeyCode;
using Tavrin::Platform::Message;
using Tavrin::Platform::Headless::HeadlessWindow;
using Tavrin::Thread::TvThread;
using Tavrin::Thread::TvThreadManager;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Tries pred about once a millisecond until it holds or ms have passed. pred comes before the look
// at the time, so a condition that came true during the last sleep still counts. It runs on the
// caller's thread, so what it shares with a window's thread has to be atomic or locked.
template <typename Pred> bool eventually(Pred pred, int ms = 5000) {
    const auto start = SteadyClock::now();
    while (!pred()) {
        if (SteadyClock::now() - start > std::chrono::milliseconds(ms)) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Notes its callbacks in atomics, because they run on the window's thread while the test reads
// them from its own. `other` is a plain pointer and has to be set before start().
class TestWindow : public TvWindowBase {
public:
    explicit TestWindow(bool blocking = false) { setBlockingLoop(blocking); }
    // The thread is stopped here because its callbacks use this class's members and overrides,
    // which are gone by the time the base's destructor runs.
    ~TestWindow() override { stop(); }

    bool onCreate() override {
        created = true;
        return true;
    }
    bool closeMessage() override {
        // Counted before the answer is given, so a refused close shows up as well.
        closeCalls.fetch_add(1);
        return allowClose.load();
    }
    // What terminate saw is stored before `terminated` says it ran: a waiter that sees the flag
    // reads the rest at once.
    void terminate() override {
        if (other != nullptr) {
            otherEndedBeforeTerminate = other->getHandle() == nullptr;
        }
        terminated = true;
    }
    // Null when there is no window, so callers wait for the creation first.
    HeadlessWindow* headless() { return dynamic_cast<HeadlessWindow*>(getWindowHandle()); }
    bool waitCreated() {
        // Callers use the handle straight away, so the flag from onCreate is not enough: the
        // handle has to be there too.
        return eventually([this] { return created.load() && getWindowHandle() != nullptr; });
    }

    std::atomic<bool> created{false};
    std::atomic<bool> terminated{false};
    std::atomic<int> closeCalls{0};
    std::atomic<bool> allowClose{true};
    TvThread* other = nullptr;
    std::atomic<bool> otherEndedBeforeTerminate{false};
};

// A window whose loop an exception leaves at its next idle step once told to.
class BreakingWindow : public TestWindow {
public:
    void onIdle() override {
        if (m_breakNow.load()) {
            throw std::runtime_error(m_what);
        }
        TestWindow::onIdle();
    }
    void breakWith(std::string what) {
        // The text is written before the atomic flag is set, and the window's thread reads it
        // after seeing the flag, so it gets the whole string.
        m_what = std::move(what);
        m_breakNow = true;
    }

private:
    std::string m_what;
    std::atomic<bool> m_breakNow{false};
};

// Logs and answers User messages; others get 0 and so pass on to the next hook. The log belongs to
// the test, must outlive the hook and has no lock, which is enough while dispatch is called on the
// test's own thread.
class RecordingHook : public ITavrinWinHook {
public:
    RecordingHook(std::vector<std::string>& log, std::string name, TvLResult answer)
        : m_log(log), m_name(std::move(name)), m_answer(answer) {}
    TvLResult onWindowMessage(TvWindowHandle, Message message, uint64_t, int64_t) override {
        if (message == Message::User) {
            m_log.push_back(m_name);
            return m_answer;
        }
        return 0;
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    TvLResult m_answer;
};

} // namespace

TEST(WinHookList, HooksRunInOrderAndANonZeroAnswerHidesTheMessageFromLaterHooks) {
    std::vector<std::string> log;
    RecordingHook first(log, "first", 0), second(log, "second", 7), third(log, "third", 0);
    TvWinHookList list;
    list.addHook(&first);
    list.addHook(&second);
    list.addHook(&third);
    // The 7 from the second hook ends the walk and becomes the result, so the third leaves no
    // entry.
    EXPECT_EQ(list.dispatch(nullptr, Message::User, 0, 0, nullptr), 7);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));

    log.clear();
    list.removeHook(&second);
    int previousCalls = 0;
    TvWindowProc previous = [&](TvWindowHandle, Message, uint64_t, int64_t) -> TvLResult {
        ++previousCalls;
        return 5;
    };
    // With only zero answers left the walk reaches its end, and dispatch returns the previous
    // procedure's 5. dispatchDialog runs the same hooks but returns 0 without calling that
    // procedure, so previousCalls is 1 after both.
    EXPECT_EQ(list.dispatch(nullptr, Message::User, 0, 0, &previous), 5);
    EXPECT_EQ(list.dispatchDialog(nullptr, Message::User, 0, 0, &previous), 0);
    EXPECT_EQ(previousCalls, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "first", "third"}));
    list.removeAllHooks();
    EXPECT_EQ(list.size(), 0u);
}

// A hook may change the list while the walk runs: the walk goes over the hooks present at its
// start that are still there when their turn comes, and the list is whole again afterwards.
TEST(WinHookList, HooksChangedDuringTheWalkAreSkippedOrWaitForTheNextMessage) {
    std::vector<std::string> log;
    TvWinHookList list;
    RecordingHook second(log, "second", 0), added(log, "added", 0);
    struct Changing : ITavrinWinHook {
        TvWinHookList* list = nullptr;
        ITavrinWinHook* remove = nullptr;
        ITavrinWinHook* add = nullptr;
        TvLResult onWindowMessage(TvWindowHandle, Message message, uint64_t, int64_t) override {
            if (message == Message::User && add != nullptr) {
                // Takes out the hook that is running and the one whose turn is next, then appends
                // another, all within one walk.
                list->removeHook(this);
                list->removeHook(remove);
                list->addHook(add);
                add = nullptr;
            }
            return 0;
        }
    } first;
    first.list = &list;
    first.remove = &second;
    first.add = &added;
    list.addHook(&first);
    list.addHook(&second);
    EXPECT_EQ(list.dispatchDialog(nullptr, Message::User, 0, 0, nullptr), 0);
    EXPECT_TRUE(log.empty()) << "the removed hook ran, or the added one before the next message";
    // Two hooks were there, two were removed and one was added, which leaves one.
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.dispatchDialog(nullptr, Message::User, 0, 0, nullptr), 0);
    EXPECT_EQ(log, std::vector<std::string>{"added"});
}

TEST(WindowBase, DefaultWindowHasTheClientSizeAndCentresItsWholeFrame) {
    TestWindow window;
    ASSERT_EQ(window.start(), 0);
    ASSERT_TRUE(window.waitCreated());
    const TvWindowCreateParams& params = window.getWindowCreateParams();
    int32_t clientWidth = 0, clientHeight = 0;
    window.getWindowHandle()->getClientSize(clientWidth, clientHeight);
    EXPECT_EQ(clientWidth, 640);
    EXPECT_EQ(clientHeight, 480);
    // The create parameters hold the outer size: the frame's borders are added around the 640 by
    // 480 client area.
    EXPECT_EQ(params.windowWidth, 640 + HeadlessWindow::kFrameLeft + HeadlessWindow::kFrameRight);
    EXPECT_EQ(params.windowHeight, 480 + HeadlessWindow::kFrameTop + HeadlessWindow::kFrameBottom);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(window.getWindowPosition(x, y));
    EXPECT_EQ(x, HeadlessWindow::kDefaultX);
    window.centerWindow();
    ASSERT_TRUE(window.getWindowPosition(x, y));
    // Centring goes by the outer size: half of what the screen has left over on each axis. With
    // the client size the window would sit too far right and down.
    EXPECT_EQ(x, (HeadlessWindow::kScreenWidth - params.windowWidth) >> 1);
    EXPECT_EQ(y, (HeadlessWindow::kScreenHeight - params.windowHeight) >> 1);
    EXPECT_EQ(window.getWindowText(), u"Tavrin");
    EXPECT_TRUE(window.setWindowText(u"窓"));
    EXPECT_EQ(window.getWindowText(), u"窓");
    // The window may be shown a little after waitCreated() returns, so this is polled and not read
    // once.
    EXPECT_TRUE(eventually([&] { return window.headless()->isVisible(); }));

    window.showCursor(false);
    window.showCursor(false);
    window.showCursor(true);
    // Three calls were made but two reached the window: repeating the state it already has is not
    // passed on.
    EXPECT_EQ(window.headless()->showCursorCalls(), 2);
    EXPECT_EQ(window.stop(), 0);
    EXPECT_EQ(window.getWindowHandle(), nullptr);
}

TEST(WindowBase, EscapeClosesTheMainWindowWhichStopsEveryOtherThreadBeforeTerminate) {
    // The threadsafe style starts the test program afresh for the child. A plain fork would carry
    // over just the calling thread, which suits a test that starts threads badly.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TvThread worker;
            worker.setThreadFunction([&] {
                // The worker has no other way out than update() turning false, so if it has ended
                // before terminate, the closing window has stopped it.
                while (worker.update()) {
                    worker.sleep(5);
                }
            });
            TestWindow window;
            window.other = &worker;
            // Each check that fails is named; the window's thread is stopped whatever happened,
            // since exiting while it still runs races with the program's own teardown.
            const char* failed = nullptr;
            if (window.start() != 0 || worker.start() != 0 || !window.waitCreated() ||
                !window.isMainWindow()) {
                failed = "the main window did not start";
            } else {
                // Posted as an ordinary key press: the window itself turns Escape into a close,
                // which asks closeMessage once and then leads to terminate.
                window.getWindowHandle()->post(Message::KeyDown, static_cast<uint64_t>(KeyCode::Escape));
                if (!eventually([&] { return window.terminated.load(); })) {
                    failed = "escape did not terminate the window";
                } else if (window.closeCalls.load() != 1) {
                    failed = "the close was not asked once";
                } else if (!window.otherEndedBeforeTerminate.load()) {
                    failed = "the other thread had not ended before terminate";
                }
            }
            if (window.stop() != 0 && failed == nullptr) {
                failed = "the window's thread did not stop";
            }
            worker.stop();
            if (failed != nullptr) {
                std::fprintf(stderr, "%s\n", failed);
                // std::_Exit skips static destructors and exit handlers, which a thread that did
                // not stop might still be using. The good path leaves by std::exit, after both
                // threads were told to stop.
                std::_Exit(1);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// The main window's loop left by an exception stopped none of the other threads: the game went on
// without a window, and the program waited for it for good. The run ends at once instead, with the
// line and status 1, before the window's thread has ended alone. The wait for that end gives up
// after a minute, which only keeps a failing run from hanging.
TEST(WindowBase, AnExceptionLeavingTheMainWindowsLoopEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TvThread game;
            game.setThreadFunction([&] {
                while (game.update()) {
                    game.sleep(5);
                }
            });
            BreakingWindow window;
            if (window.start() != 0 || game.start() != 0 || !window.waitCreated() || !window.isMainWindow()) {
                std::fprintf(stderr, "the main window did not start\n");
                // The statuses tell the outcomes apart: 3 for a failed start, 2 for a program that
                // outlived the exception, and 1, the expected one, which this block never returns
                // itself.
                std::_Exit(3);
            }
            window.breakWith("the window broke");
            if (eventually([&] { return window.getHandle() == nullptr; }, 60'000)) {
                // Reached when the window's thread ended but the program did not; the line also
                // says whether the game thread was left running.
                std::fprintf(stderr, "the window's thread ended alone; the game thread %s\n",
                             game.getHandle() != nullptr ? "still runs" : "ended");
            }
            std::_Exit(2);
        },
        testing::ExitedWithCode(1),
        "thread [0-9]+ ended by an exception: the window broke; the program ends");
}

// A second window's thread is no one's to wait for: an exception that leaves its loop ends that
// thread alone, as it would any thread, and the program goes on with its main window. Run apart,
// so that a program ended by the exception fails this test alone.
TEST(WindowBase, AnExceptionLeavingASecondWindowsLoopEndsThatWindowsThreadAlone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestWindow first;
            BreakingWindow second;
            const char* failed = nullptr;
            if (first.start() != 0 || !first.waitCreated() || second.start() != 0 || !second.waitCreated() ||
                !first.isMainWindow() || second.isMainWindow()) {
                failed = "the two windows did not start";
            } else {
                // The count covers the whole process, so it is read before the break and compared
                // as a difference of one.
                const uint32_t escaped = TvThreadManager::getEscapedExceptionCount();
                second.breakWith("the second window broke");
                // The end of the thread is awaited first, because the count and the terminated
                // flag are read once each, without polling.
                if (!eventually([&] { return second.getHandle() == nullptr; })) {
                    failed = "the second window's thread did not end";
                } else if (TvThreadManager::getEscapedExceptionCount() != escaped + 1) {
                    failed = "the exception was not counted";
                } else if (second.terminated.load()) {
                    // terminate belongs to a loop that ended in the ordinary way; an exception
                    // passes it by.
                    failed = "the broken loop was taken for an ordinary end";
                } else if (!first.isValid() || first.terminated.load() ||
                           first.getWindowHandle() == nullptr) {
                    failed = "the main window did not go on";
                }
            }
            if (first.stop() != 0 && failed == nullptr) {
                failed = "the main window's thread did not stop";
            }
            second.stop();
            if (failed != nullptr) {
                std::fprintf(stderr, "%s\n", failed);
                std::_Exit(2);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "thread [0-9]+ ended by an exception: the second window broke");
}

TEST(WindowBase, CloseMessageFalseSwallowsTheClose) {
    TestWindow window;
    window.allowClose = false;
    ASSERT_EQ(window.start(), 0);
    ASSERT_TRUE(window.waitCreated());
    window.getWindowHandle()->post(Message::Close);
    ASSERT_TRUE(eventually([&] { return window.closeCalls.load() == 1; }));
    // Nothing signals that a close was refused, so after closeMessage was asked the test allows 50
    // ms in which a wrong terminate would show.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(window.isValid());
    EXPECT_FALSE(window.terminated.load());
    EXPECT_NE(window.getWindowHandle(), nullptr);
    // stop() does not need closeMessage to agree: allowClose is still false here, yet the window
    // ends and terminate runs.
    EXPECT_EQ(window.stop(), 0);
    EXPECT_TRUE(window.terminated.load());
}

TEST(WindowBase, InvalidateFromAnotherThreadEndsTheBlockingLoopPromptly) {
    TestWindow window(true);
    window.allowClose = false; // the loop must end even when the close is refused
    ASSERT_EQ(window.start(), 0);
    ASSERT_TRUE(window.waitCreated());
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // into the blocking get
    const auto start = SteadyClock::now();
    // The call comes from a thread that is neither the window's own nor the one that started it.
    std::thread other([&] { window.invalidateThread(); });
    other.join();
    ASSERT_TRUE(eventually([&] { return window.terminated.load(); }, 2000));
    // The wait above allows 2000 ms but the limit is 1000, so a loop that ends late fails here
    // with its time, and one that does not end fails above.
    EXPECT_LT(SteadyClock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(window.stop(), 0);
}

TEST(WindowBase, ASecondWindowIsNotMainAndDoesNotStopOtherThreads) {
    TestWindow first;
    ASSERT_EQ(first.start(), 0);
    ASSERT_TRUE(first.waitCreated());
    // The first window is complete before the second starts, so which of them becomes the main one
    // is not left to a race.
    TestWindow second;
    ASSERT_EQ(second.start(), 0);
    ASSERT_TRUE(second.waitCreated());
    EXPECT_TRUE(first.isMainWindow());
    EXPECT_FALSE(second.isMainWindow());
    EXPECT_EQ(TvWindowBase::getMainWindow(), static_cast<ITavrinWindow*>(&first));
    second.getWindowHandle()->post(Message::Close);
    ASSERT_TRUE(eventually([&] { return second.terminated.load(); }));
    // Read after the second window's terminate: had that been a main window, the other threads
    // would have ended by then.
    EXPECT_TRUE(first.isValid());
    EXPECT_FALSE(first.terminated.load());
    EXPECT_EQ(first.stop(), 0);
}

TEST(WindowBase, DeviceHooksSeeMessagesAfterTheWindowAndEscapeNeverReachesThem) {
    std::vector<std::string> log;
    std::mutex mutex;
    struct KeyHook : ITavrinWinHook {
        std::vector<uint64_t> keys;
        std::mutex* mutex = nullptr;
        TvLResult onWindowMessage(TvWindowHandle, Message message, uint64_t wParam, int64_t) override {
            if (message == Message::KeyDown) {
                // Hooks run on the window's thread while the test reads keys from its own, hence
                // the lock on both sides.
                std::lock_guard lock(*mutex);
                keys.push_back(wParam);
            }
            return 0;
        }
    } hook;
    hook.mutex = &mutex;
    TestWindow window;
    // With the close refused, Escape does not end the window before F1 arrives.
    window.allowClose = false;
    ASSERT_EQ(window.start(), 0);
    ASSERT_TRUE(window.waitCreated());
    window.getHookList().addHook(&hook);
    window.getWindowHandle()->post(Message::KeyDown, static_cast<uint64_t>(KeyCode::Escape));
    // F1 serves as the marker: messages are handled in the order posted, so once the hook has F1,
    // Escape has been dealt with, and a leaked Escape would stand before it in keys.
    window.getWindowHandle()->post(Message::KeyDown, static_cast<uint64_t>(KeyCode::F1));
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return !hook.keys.empty();
    }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(hook.keys, std::vector<uint64_t>{static_cast<uint64_t>(KeyCode::F1)});
    }
    EXPECT_TRUE(eventually([&] { return window.closeCalls.load() == 1; }));
    // Taken off while the window still runs, so the list keeps no pointer to it. The hook and its
    // mutex are also declared before the window and so outlive it when an ASSERT returns early.
    window.getHookList().removeHook(&hook);
    EXPECT_EQ(window.stop(), 0);
}
