// A window's destructor sends its destroy message through the hook list, whose walk copied the
// list first: a copy that found no memory left the destructor by an exception, and the process
// ended by std::terminate at the close. The walk takes no memory now, and whatever else the
// message's handling finds no memory for ends the message, never the destructor: the main
// window's quit message, too.
#include "engine/window/WindowBase.h"
#include "platform/MessageQueue.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <thread>

using namespace Tavrin::Window;
using Tavrin::Platform::Message;
namespace MemoryBudget = Tavrin::Test::MemoryBudget;

namespace {

template <typename Pred> bool eventually(Pred pred) {
    const auto start = std::chrono::steady_clock::now();
    while (!pred()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class AnsweringHook : public ITavrinWinHook {
public:
    explicit AnsweringHook(TvLResult answer) : m_answer(answer) {}
    TvLResult onWindowMessage(TvWindowHandle, Message message, uint64_t, int64_t) override {
        return message == Message::User ? m_answer : 0;
    }

private:
    TvLResult m_answer;
};

TEST(WinHookListOutOfMemory, ADispatchTakesNoMemory) {
    AnsweringHook silent(0), answering(9);
    TvWinHookList list;
    list.addHook(&silent);
    list.addHook(&answering);
    MemoryBudget::failOnThisThreadAfter(0);
    TvLResult answer = 0;
    EXPECT_NO_THROW(answer = list.dispatch(nullptr, Message::User, 0, 0, nullptr));
    EXPECT_TRUE(MemoryBudget::failureIsPending()) << "the dispatch allocated";
    MemoryBudget::failOnThisThreadAfter(-1);
    EXPECT_EQ(answer, 9);
}

// Arms the failure on the window's thread as its loop has ended, just before the window is
// destroyed; the last hook sees at the destroy message whether the failure came before it.
class ClosingWindow : public TvWindowBase {
public:
    explicit ClosingWindow(int succeeding) : m_succeeding(succeeding) {}
    ~ClosingWindow() override { stop(); }

    bool onCreate() override {
        getHookList().addHook(&m_lastHook);
        created = true;
        return true;
    }
    void terminate() override { MemoryBudget::failOnThisThreadAfter(m_succeeding); }

    std::atomic<bool> created{false};
    std::atomic<bool> destroyed{false};
    std::atomic<bool> failureCameBeforeTheLastHook{false};

private:
    class LastHook : public ITavrinWinHook {
    public:
        explicit LastHook(ClosingWindow& window) : m_window(window) {}
        TvLResult onWindowMessage(TvWindowHandle, Message message, uint64_t, int64_t) override {
            if (message == Message::Destroy) {
                m_window.failureCameBeforeTheLastHook = !MemoryBudget::failureIsPending();
                MemoryBudget::failOnThisThreadAfter(-1);
                m_window.destroyed = true;
            }
            return 0;
        }

    private:
        ClosingWindow& m_window;
    };

    int m_succeeding;
    LastHook m_lastHook{*this};
};

TEST(WindowOutOfMemory, EachAllocationOfTheDestroyMessageFailingLeavesNoDestructorByAnException) {
    // A first window stays the main window, so the closing ones stop no other thread.
    ClosingWindow main(-1);
    ASSERT_EQ(main.start(), 0);
    ASSERT_TRUE(eventually([&] { return main.created.load(); }));
    bool failureCame = true;
    for (int succeeding = 0; failureCame && succeeding < 50; ++succeeding) {
        SCOPED_TRACE("allocation " + std::to_string(succeeding));
        ClosingWindow window(succeeding);
        ASSERT_EQ(window.start(), 0);
        ASSERT_TRUE(eventually([&] { return window.created.load(); }));
        window.getWindowHandle()->post(Message::Close);
        ASSERT_TRUE(eventually([&] { return window.getHandle() == nullptr; }));
        // A failure after the last hook has its line; one before it may cost the hooks the message.
        failureCame = window.failureCameBeforeTheLastHook.load() || !window.destroyed.load();
    }
    EXPECT_FALSE(failureCame) << "the destroy message never got to its last hook";
    EXPECT_EQ(main.stop(), 0);
}

// The main window, whose destroy message posts the quit message to its thread's queue. As its
// loop has ended, it posts to that queue until the next post needs a new block of the queue's
// memory, and arms the failure there: the quit message's post is the allocation that fails.
class MainWindowWhoseQuitFindsNoMemory : public TvWindowBase {
public:
    ~MainWindowWhoseQuitFindsNoMemory() override { stop(); }

    bool onCreate() override {
        getHookList().addHook(&m_lastHook);
        created = true;
        return true;
    }
    void terminate() override {
        const std::shared_ptr<Tavrin::Platform::MessageQueue> queue = Tavrin::Platform::threadMessageQueue();
        for (int posted = 0; posted < 10000 && !nextPostNeedsMemory; ++posted) {
            MemoryBudget::failOnThisThreadAfter(0);
            try {
                queue->post({0, Message::User, 0, 0});
            } catch (const std::bad_alloc&) {
                nextPostNeedsMemory = true;
            }
        }
        MemoryBudget::failOnThisThreadAfter(nextPostNeedsMemory ? 0 : -1);
    }

    std::atomic<bool> created{false};
    std::atomic<bool> nextPostNeedsMemory{false};
    std::atomic<bool> lastHookSawTheDestroy{false};

private:
    class LastHook : public ITavrinWinHook {
    public:
        explicit LastHook(MainWindowWhoseQuitFindsNoMemory& window) : m_window(window) {}
        TvLResult onWindowMessage(TvWindowHandle, Message message, uint64_t, int64_t) override {
            if (message == Message::Destroy) {
                MemoryBudget::failOnThisThreadAfter(-1);
                m_window.lastHookSawTheDestroy = true;
            }
            return 0;
        }

    private:
        MainWindowWhoseQuitFindsNoMemory& m_window;
    };

    LastHook m_lastHook{*this};
};

TEST(WindowOutOfMemory, AMainWindowWhoseQuitMessageFindsNoMemoryClosesWithoutIt) {
    MainWindowWhoseQuitFindsNoMemory window;
    ASSERT_EQ(window.start(), 0);
    ASSERT_TRUE(eventually([&] { return window.created.load(); }));
    ASSERT_TRUE(window.isMainWindow());
    testing::internal::CaptureStderr();
    window.getWindowHandle()->post(Message::Close);
    const bool closed = eventually([&] { return window.getHandle() == nullptr; });
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(closed);
    EXPECT_EQ(window.stop(), 0);
    EXPECT_TRUE(window.nextPostNeedsMemory.load()) << "no post needed memory";
    EXPECT_FALSE(window.lastHookSawTheDestroy.load()) << "the quit message was posted";
    EXPECT_NE(
        said.find(
            "window: its destroy message ended by an exception: std::bad_alloc; it closes without it\n"),
        std::string::npos)
        << said;
}

} // namespace
