/*
 * Takes a 640 by 480 window through save, full screen and back with CWindowPlacement, and checks
 * that the frame stored by save() returns; save() has to run while the window still has that
 * frame.
 */
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

TEST(WindowPlacement, FullScreenAndBackRestoresTheSavedFrame) {
    Tavrin::Platform::WindowCreateInfo info;
    info.x = 40;
    info.y = 30;
    info.clientWidth = 640;
    info.clientHeight = 480;
    std::unique_ptr<Tavrin::Platform::Window> window = Tavrin::Platform::Window::create(info);
    ASSERT_NE(window, nullptr);
    CWindowPlacement placement;
    placement.save(window.get());
    ASSERT_TRUE(placement.isSaved());

    placement.enterFullScreen(window.get(), 800, 600);
    EXPECT_TRUE(window->isFullScreen());

    placement.leaveFullScreen(window.get());
    EXPECT_FALSE(window->isFullScreen());
    int32_t x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(window->getPosition(x, y));
    ASSERT_TRUE(window->getClientSize(width, height));
    // Compared with the saved position, not with 40 and 30, so the test does not depend on the
    // window being placed exactly where it was asked for.
    EXPECT_EQ(x, placement.getX());
    EXPECT_EQ(y, placement.getY());
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);

    // Without a window nothing happens.
    placement.enterFullScreen(nullptr, 800, 600);
    placement.leaveFullScreen(nullptr);
}

} // namespace
} // namespace Fenmoor::Test
