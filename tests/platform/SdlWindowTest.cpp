/*
 * Drives real windows through the SDL back end and checks what comes out of the message queue, the
 * frame mailbox and the device reset counter. The fixture selects the back end before each test
 * and goes back to headless afterwards. Several tests rely on peek doing more than reading: it
 * also lets SDL's events be handled and empties the process-wide mailbox, so a failed take
 * afterwards shows that the window consumed the frame.
 */
#include "platform/FrameMailbox.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "platform/graphics/Canvas.h"
#include "platform/sdl/SdlBackEnd.h"
#include "platform/sdl/window/SdlTestHooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace Tavrin::Platform;

namespace {
// The SDL back end on SDL's dummy video driver, for one test.
class SdlBackend : public testing::Test {
protected:
    void SetUp() override { Sdl::selectLinkedBackend(); }
    void TearDown() override {
        selectBackend(Backend::Headless);
        shutdownWindowSystem();
    }
};
} // namespace

TEST_F(SdlBackend, WindowKeepsItsStateTakesFramesAndSendsDestroyLast) {
    // Outlives the block below because the procedure still writes to it while the window is being
    // destroyed at the closing brace.
    std::vector<Message> seen;
    {
        auto window = Window::create({"テスト", 10, 20, 320, 240});
        ASSERT_NE(window, nullptr);
        window->setProcedure([&](const WindowMessage& m) {
            seen.push_back(m.message);
            return int64_t{0};
        });
        EXPECT_EQ(window->getTitle(), "テスト");
        EXPECT_TRUE(window->setTitle("Tavrin"));
        EXPECT_EQ(window->getTitle(), "Tavrin");
        int32_t w = 0, h = 0;
        ASSERT_TRUE(window->getClientSize(w, h));
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 240);
        ASSERT_TRUE(window->getOuterSize(w, h));
        // The outer size may include a frame around the client area, so only a lower bound holds.
        EXPECT_GE(w, 320);
        EXPECT_GE(h, 240);
        window->show(true);
        EXPECT_TRUE(window->isVisible());
        window->showCursor(false);
        window->showCursor(true);
        window->inhibitScreenSaver(true);
        window->inhibitScreenSaver(false);

        // Looking at the queue pumps SDL and takes the newest frame from the mailbox.
        Frame frame;
        frame.width = 4;
        frame.height = 2;
        // One value per pixel: 4 x 2 = 8.
        frame.argb.assign(8, 0xFF336699u);
        frameMailbox().post(frame);
        window->post(Message::User, 5);
        WindowMessage message;
        ASSERT_TRUE(window->queue()->peek(message));
        EXPECT_EQ(message.message, Message::User);
        EXPECT_EQ(message.wParam, 5u);
        Frame left;
        EXPECT_FALSE(frameMailbox().take(left));
        // Peek only hands the message over; the procedure runs here, which is why User is the
        // first entry in seen.
        dispatchMessage(message);
        while (window->queue()->peek(message)) {
        }
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), Message::User);
    EXPECT_EQ(seen.back(), Message::Destroy);
}

TEST_F(SdlBackend, ScreenSaverRunsUnlessTheWindowInhibitsIt) {
    auto window = Window::create({"saver", 0, 0, 64, 48});
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Sdl::isScreenSaverAllowed());
    window->inhibitScreenSaver(true);
    EXPECT_FALSE(Sdl::isScreenSaverAllowed());
    window->inhibitScreenSaver(false);
    EXPECT_TRUE(Sdl::isScreenSaverAllowed());
}

TEST_F(SdlBackend, DisplayRendererResetMarksTheGraphicsDeviceLost) {
    auto window = Window::create({"reset", 0, 0, 64, 48});
    ASSERT_NE(window, nullptr);
    // The counter may already be above zero from earlier tests, so only its growth by one is
    // checked.
    const uint64_t before = graphicsDeviceResetCount();
    ASSERT_TRUE(Sdl::pushSdlRenderReset());
    WindowMessage message;
    while (window->queue()->peek(message)) {
    }
    EXPECT_EQ(graphicsDeviceResetCount(), before + 1);
}

// On a display the window thread sleeps in SDL's event wait; a message or a frame posted from
// another thread must end that sleep (headless, the queue's timer does the same).
TEST_F(SdlBackend, PostsFromAnotherThreadReachAWindowThreadBlockedInGet) {
    auto window = Window::create({"wake", 0, 0, 64, 48});
    ASSERT_NE(window, nullptr);
    window->show(true);
    WindowMessage message;
    // Empties what creating and showing the window queued, so that get below has to wait.
    while (window->queue()->peek(message)) {
    }
    std::thread poster([&window] {
        // The pauses give the window thread time to fall asleep in get, once before the frame and
        // again before the message.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Frame frame;
        frame.width = 2;
        frame.height = 1;
        frame.argb.assign(2, 0xFF112233u);
        frameMailbox().post(frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        window->post(Message::User, 11);
    });
    // Other messages may arrive first, so get is repeated until the posted one comes.
    do {
        ASSERT_TRUE(window->queue()->get(message));
    } while (message.message != Message::User);
    poster.join();
    EXPECT_EQ(message.wParam, 11u);
    Frame left;
    EXPECT_FALSE(frameMailbox().take(left)); // the frame was shown
}
