// A window's destructor sends its destroy message through the hook list, whose walk copied the
// list first: a copy that found no memory left the destructor by an exception, and the process
// ended by std::terminate at the close. The walk takes no memory now, and whatever else the
// message's handling finds no memory for ends the message, never the destructor.
#include "engine/window/WindowBase.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

} // namespace
