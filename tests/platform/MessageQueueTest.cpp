/*
 * Drives a thread's message queue: posts from another thread that end a blocking get, quit
 * handling, and a pump with and without a working event wait. The queue tests fetch the queue on
 * the thread that reads it and hand it to the poster by capture. Tests that install a pump take it
 * out before they return, since it refers to their locals. The last test follows a headless
 * window's messages through its queue until the window is destroyed.
 */
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/headless/window/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace Tavrin::Platform;

TEST(MessageQueue, PostFromAnotherThreadWakesABlockingGet) {
    auto queue = threadMessageQueue();
    std::thread poster([queue] {
        // The pause gives get time to block first; the test passes as well if the post wins.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queue->post({7, Message::KeyDown, static_cast<uint64_t>(KeyCode::F1), 0});
    });
    WindowMessage message;
    EXPECT_TRUE(queue->get(message));
    poster.join();
    EXPECT_EQ(message.window, 7u);
    EXPECT_EQ(message.message, Message::KeyDown);
    EXPECT_EQ(message.wParam, static_cast<uint64_t>(KeyCode::F1));
}

TEST(MessageQueue, PeekTakesInOrderAndQuitEndsGet) {
    auto queue = threadMessageQueue();
    WindowMessage message;
    // The counts below need an empty queue at the start, so a message left behind fails here.
    EXPECT_FALSE(queue->peek(message));
    queue->post({1, Message::Activate, 1, 0});
    postQuitMessage(3);
    // With false the message stays queued, so the size still counts it and the quit.
    EXPECT_TRUE(queue->peek(message, false));
    EXPECT_EQ(queue->size(), 2u);
    EXPECT_TRUE(queue->peek(message));
    EXPECT_EQ(message.message, Message::Activate);
    // The quit makes get return false, yet it is taken off the queue and its exit code 3 arrives
    // in wParam.
    EXPECT_FALSE(queue->get(message));
    EXPECT_EQ(message.message, Message::Quit);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_EQ(queue->size(), 0u);
}

namespace {
// A back end's event wait that only a wake ends (or ten seconds, as a safety net).
struct FakeEventWait {
    std::mutex mutex;
    // Signals both ways: sleep tells the poster that it has begun, and wake tells the sleeper to
    // end.
    std::condition_variable changed;
    bool sleeping = false;
    bool woken = false;
    int sleeps = 0;
    int endedByTime = 0;

    // The one instance (the wake is a plain function).
    static FakeEventWait& instance() {
        static FakeEventWait wait;
        return wait;
    }
    // The instance as a test starts: no sleep yet, and no wake left over from a test before.
    static FakeEventWait& fresh() {
        FakeEventWait& wait = instance();
        std::lock_guard lock(wait.mutex);
        wait.sleeping = wait.woken = false;
        wait.sleeps = wait.endedByTime = 0;
        return wait;
    }
    static void wake() {
        FakeEventWait& self = instance();
        std::lock_guard lock(self.mutex);
        self.woken = true;
        self.changed.notify_all();
    }
    // Reports the sleep before asking hasWork, and asks without the mutex, which wake needs. A
    // wake that comes between the question and the wait is not lost, because woken stays set until
    // this sleep clears it.
    bool sleep(const std::function<bool()>& hasWork) {
        std::unique_lock lock(mutex);
        sleeping = true;
        ++sleeps;
        changed.notify_all();
        lock.unlock();
        if (!hasWork()) {
            lock.lock();
            if (!changed.wait_for(lock, std::chrono::seconds(10), [this] { return woken; })) {
                ++endedByTime;
            }
            lock.unlock();
        }
        lock.lock();
        sleeping = false;
        woken = false;
        return true;
    }
};
} // namespace

// A window thread sleeping in its back end's event wait takes no timer turns: a post from
// another thread ends the sleep, and the pump runs before the message is taken.
TEST(MessageQueue, PostEndsASleepInTheBackEndsEventWait) {
    FakeEventWait& wait = FakeEventWait::fresh();
    auto queue = threadMessageQueue();
    int pumps = 0;
    queue->setPump([&pumps] { ++pumps; }, EventWait{[&wait](uint32_t, const std::function<bool()>& hasWork) {
                                                        return wait.sleep(hasWork);
                                                    },
                                                    &FakeEventWait::wake});
    std::thread poster([queue, &wait] {
        std::unique_lock lock(wait.mutex);
        // Waiting for the sleep makes sure get is already in the event wait; an earlier post could
        // be taken with no sleep at all, and sleeps would be 0.
        wait.changed.wait(lock, [&wait] { return wait.sleeping; });
        // Released before the post, because wake locks the same mutex.
        lock.unlock();
        queue->post({3, Message::User, 9, 0});
    });
    WindowMessage message;
    EXPECT_TRUE(queue->get(message));
    poster.join();
    queue->setPump(nullptr);
    EXPECT_EQ(message.wParam, 9u);
    EXPECT_EQ(wait.sleeps, 1);
    EXPECT_EQ(wait.endedByTime, 0);
    EXPECT_EQ(pumps, 2); // before the sleep and after it
}

// A back end that cannot sleep now (a game pad needs polling) leaves the queue to its timer.
TEST(MessageQueue, AnEventWaitThatCannotSleepFallsBackToTheTimer) {
    auto queue = threadMessageQueue();
    std::atomic<int> pumps{0};
    queue->setPump([&pumps] { ++pumps; },
                   EventWait{[](uint32_t, const std::function<bool()>&) { return false; }, nullptr});
    std::thread poster([queue, &pumps] {
        // With no sleep possible, the pump has to run again and again while get blocks. The
        // counter is atomic because this thread reads it while the pump raises it.
        while (pumps.load() < 3) {
            std::this_thread::yield();
        }
        queue->post({3, Message::User, 4, 0});
    });
    WindowMessage message;
    EXPECT_TRUE(queue->get(message));
    poster.join();
    queue->setPump(nullptr);
    EXPECT_EQ(message.wParam, 4u);
    EXPECT_GE(pumps.load(), 3);
}

TEST(HeadlessWindow, ProcedureGetsItsMessagesAndDestroyLast) {
    // Declared outside the block so that it outlives the window, whose destruction at the block's
    // end still calls the procedure.
    std::vector<Message> seen;
    {
        auto window = Window::create({"タイトル", kDefaultPosition, kDefaultPosition, 320, 200});
        ASSERT_NE(window, nullptr);
        window->setProcedure([&](const WindowMessage& m) {
            seen.push_back(m.message);
            return int64_t{0};
        });
        EXPECT_EQ(window->getTitle(), "タイトル");
        int32_t w = 0, h = 0;
        window->getOuterSize(w, h);
        EXPECT_EQ(w, 320 + Headless::HeadlessWindow::kFrameLeft + Headless::HeadlessWindow::kFrameRight);
        EXPECT_EQ(h, 200 + Headless::HeadlessWindow::kFrameTop + Headless::HeadlessWindow::kFrameBottom);
        // A system close request becomes a close message through the default procedure.
        window->post(Message::SystemCommand, static_cast<uint64_t>(SystemCommandKind::Close));
        WindowMessage message;
        ASSERT_TRUE(window->queue()->peek(message));
        // Called directly, so the procedure never sees the system command; the close message it
        // posts is taken by the next peek and dispatched.
        EXPECT_EQ(defaultWindowProcedure(message), 0);
        ASSERT_TRUE(window->queue()->peek(message));
        dispatchMessage(message);
        EXPECT_TRUE(window->setFullScreen(true));
        EXPECT_TRUE(window->isFullScreen());
        window->getClientSize(w, h);
        EXPECT_EQ(w, Headless::HeadlessWindow::kScreenWidth);
        ASSERT_TRUE(window->queue()->peek(message));
        EXPECT_EQ(message.message, Message::Size);
        EXPECT_EQ(sizeParamHeight(message.lParam), Headless::HeadlessWindow::kScreenHeight);
        EXPECT_TRUE(window->setFullScreen(false));
        window->getClientSize(w, h);
        EXPECT_EQ(w, 320);
        // Takes what is left without dispatching it, so seen gets nothing more until Destroy.
        while (window->queue()->peek(message)) {
        }
    }
    EXPECT_EQ(seen, (std::vector<Message>{Message::Close, Message::Destroy}));
}
