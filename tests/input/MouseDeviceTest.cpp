/*
 * Checks the mouse device against the headless service: relative motion, cursor position, buttons
 * and the loss of activation. Tests feed motion and buttons into the service, and the device takes
 * them over at its next update. Buttons are compared between a newer and an older sample, as keys
 * are on the keyboard.
 */
#include "InputFixture.h"

#include "engine/input/DI8MouseDevice.h"

namespace Tavrin::InputSystem::Test {
namespace {

class MouseDeviceTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        ASSERT_TRUE(m_mouse.create(service()));
    }
    TvDI8MouseDevice m_mouse;
};

// Motions between two reads add up: 5 + 2 = 7 and -3 + 1 = -2. The second update has no new motion
// and gives zeros.
TEST_F(MouseDeviceTest, MotionIsRelativeToThePreviousRead) {
    m_input->moveMouse(5, -3, 120);
    m_input->moveMouse(2, 1);
    m_mouse.update();
    int32_t x, y, z;
    m_mouse.getMove(x, y, z);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, -2);
    EXPECT_EQ(z, 120);
    m_mouse.update();
    EXPECT_EQ(m_mouse.getMoveX(), 0);
    EXPECT_EQ(m_mouse.getMoveY(), 0);
    EXPECT_EQ(m_mouse.getMoveZ(), 0);
}

TEST_F(MouseDeviceTest, SetCursorPosReadsBackUntilTheNextUpdate) {
    m_input->moveCursorTo(10, 20);
    m_mouse.update();
    EXPECT_EQ(m_mouse.getCursorX(), 10);
    EXPECT_EQ(m_mouse.getCursorY(), 20);

    m_mouse.setCursorPos(100, 50);
    int32_t x, y;
    m_mouse.getCursorPos(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);

    m_input->moveCursorTo(30, 40); // the user moves the pointer afterwards
    // The getter answers from the device's stored position, so the pointer's move stays unseen
    // until the update.
    EXPECT_EQ(m_mouse.getCursorX(), 100);
    m_mouse.update();
    EXPECT_EQ(m_mouse.getCursorX(), 30);
    EXPECT_EQ(m_mouse.getCursorY(), 40);
}

TEST_F(MouseDeviceTest, ButtonsAndTheirRange) {
    EXPECT_EQ(m_mouse.getKeyCount(), 8u);
    m_input->setMouseButton(1, true);
    m_mouse.update();
    EXPECT_TRUE(m_mouse.isPush(1));
    EXPECT_FALSE(m_mouse.isPress(0));
    EXPECT_FALSE(m_mouse.isPress(8));
    EXPECT_FALSE(m_mouse.isPush(0xFFFFFFFFu));
    m_mouse.reset(8); // outside the range: nothing happens

    // reset touches the newer sample only, so the button now reads as released
    m_mouse.update();
    // Both samples have button 1 down at this point.
    m_mouse.reset(1);
    EXPECT_FALSE(m_mouse.isPress(1));
    EXPECT_TRUE(m_mouse.isRelease(1));
}

TEST_F(MouseDeviceTest, DeactivationReleasesButtonsAndStopsReading) {
    m_input->setMouseButton(0, true);
    m_mouse.update();
    activate(false);
    // Motion made while the device is inactive must not show up in its values.
    m_input->moveMouse(4, 4);
    m_mouse.update();
    EXPECT_FALSE(m_mouse.isAcquired());
    EXPECT_FALSE(m_mouse.isPress(0));
    EXPECT_EQ(m_mouse.getMoveX(), 0);
    activate(true);
    m_mouse.update();
    EXPECT_TRUE(m_mouse.isPush(0));
}

TEST_F(MouseDeviceTest, ReleaseForgetsTheDevice) {
    // A position other than zero is set first, so that the 0 read after release shows it was
    // cleared.
    m_mouse.setCursorPos(3, 4);
    m_mouse.release();
    EXPECT_EQ(m_mouse.getKeyCount(), 0u);
    EXPECT_EQ(m_mouse.getCursorX(), 0);
    EXPECT_FALSE(m_mouse.isAcquired());
    EXPECT_EQ(m_mouse.getState(), InputDeviceState::NotUse);
}

} // namespace
} // namespace Tavrin::InputSystem::Test
