/*
 * Feeds raw stick and button values to a simulated pad and checks what the device makes of them at
 * its next update. Axis binds turn stick directions into key codes, so the stick answers the same
 * press, push and release questions as a button. Push and release compare one update with the one
 * before, so the number of updates matters in each test.
 */
#include "InputFixture.h"

#include "engine/input/DI8GamePadDevice.h"
#include "engine/input/NullGamePadDevice.h"

#include <cmath>

namespace Tavrin::InputSystem::Test {
namespace {

using Platform::Input::GamePadCaps;

TEST(GamePadAxisTest, RawValueToAxis) {
    struct Case {
        int32_t raw;
        float axis;
    };
    // Values up to 8192 either way count as rest, and the remaining travel is stretched to the
    // full range. It is 32767 - 8192 = 24575 steps on the positive side but 24576 on the negative
    // one, hence the two divisors. For example, 20480 gives (20480 - 8192) / 24575.
    const Case cases[] = {
        {0, 0.0f},
        {8192, 0.0f},
        {-8192, 0.0f},
        {8193, 1.0f / 24575.0f},
        {-8193, -1.0f / 24576.0f},
        {32767, 1.0f},
        {-32768, -1.0f},
        {20480, 12288.0f / 24575.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(TvDI8GamePadDevice::axisValue(c.raw), c.axis) << c.raw;
    }
}

class GamePadDeviceTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        // The pad has to be attached before create() is called on the device.
        m_input->attachGamePad(0, GamePadCaps{6, 12, 1});
        ASSERT_TRUE(m_pad.create(service()));
        m_pad.setState(InputDeviceState::Use);
        // The game's stick set-up: up, right, down, left as extra keys 128..131.
        m_pad.addKeys(4);
        m_pad.addAxisBind(std::make_shared<TvYAxisMinusBind>(128, 0.0f));
        m_pad.addAxisBind(std::make_shared<TvXAxisPlusBind>(129, 0.0f));
        m_pad.addAxisBind(std::make_shared<TvYAxisPlusBind>(130, 0.0f));
        m_pad.addAxisBind(std::make_shared<TvXAxisMinusBind>(131, 0.0f));
    }

    // Each call is exactly one update, so two calls with the same values mean a stick that is
    // held.
    void stick(int32_t x, int32_t y) {
        m_input->setGamePadAxes(0, x, y);
        m_pad.update();
    }

    std::vector<uint32_t> stickKeysDown() const {
        std::vector<uint32_t> down;
        for (uint32_t key = 128; key < 132; ++key) {
            if (m_pad.isPress(key)) {
                down.push_back(key);
            }
        }
        return down;
    }

    TvDI8GamePadDevice m_pad{0, 0};
};

TEST_F(GamePadDeviceTest, StickDirectionsSetTheExtraKeys) {
    struct Case {
        int32_t x, y;
        std::vector<uint32_t> down;
    };
    // The rows run on one device without a reset, so each also checks that keys from the row
    // before are let go. With a threshold of 0, 8193 is the first value to press a key, and a
    // diagonal presses two.
    const Case cases[] = {
        {20000, 0, {129}}, {-20000, 0, {131}}, {0, -20000, {128}},         {0, 20000, {130}},
        {8192, -8192, {}}, {8193, 0, {129}},   {20000, 20000, {129, 130}}, {0, 0, {}},
    };
    for (const Case& c : cases) {
        stick(c.x, c.y);
        EXPECT_EQ(stickKeysDown(), c.down) << c.x << "," << c.y;
    }
}

TEST_F(GamePadDeviceTest, StickKeyPushesOnceAndReleases) {
    stick(30000, 0);
    EXPECT_TRUE(m_pad.isPush(129));
    stick(30000, 0);
    EXPECT_TRUE(m_pad.isPress(129));
    EXPECT_FALSE(m_pad.isPush(129));
    stick(0, 0);
    EXPECT_TRUE(m_pad.isRelease(129));
}

TEST_F(GamePadDeviceTest, ButtonsAndAxes) {
    Platform::Input::GamePadState state;
    state.buttons[2] = 0x80;
    state.lX = 32767;
    state.lRz = -32768;
    m_input->setGamePadState(0, state);
    m_pad.update();
    EXPECT_TRUE(m_pad.isPush(2));
    EXPECT_FALSE(m_pad.isPress(1));
    EXPECT_FLOAT_EQ(m_pad.getAxisX(), 1.0f);
    EXPECT_FLOAT_EQ(m_pad.getAxisRZ(), -1.0f);
    EXPECT_EQ(m_pad.getKeyCount(), 12u);
    EXPECT_EQ(m_pad.getAxisCount(), 6u);
    EXPECT_EQ(m_pad.getPOVCount(), 1u);
    EXPECT_TRUE(m_pad.isUpdateValid());
}

TEST_F(GamePadDeviceTest, AxisBindsOutsideTheKeysAreRefused) {
    // Button 20 is beyond the device's 12 buttons; extra key 4 (code 132) was never added.
    m_pad.clearAxisBinds();
    m_pad.addAxisBind(std::make_shared<TvXAxisPlusBind>(20, 0.0f));
    m_pad.addAxisBind(std::make_shared<TvXAxisPlusBind>(132, 0.0f));
    m_pad.addAxisBind(nullptr);
    // Button 11 is the last valid one. The pointer is kept because removal below needs the same
    // bind object.
    auto button = std::make_shared<TvXAxisPlusBind>(11, 0.0f);
    m_pad.addAxisBind(button);
    stick(30000, 0);
    EXPECT_FALSE(m_pad.isPress(20));
    EXPECT_FALSE(m_pad.isPress(132));
    EXPECT_TRUE(m_pad.isPress(11));
    m_pad.removeAxisBind(button);
    // The stick stays pushed over, so only the removed bind can explain the key being up.
    stick(30000, 0);
    EXPECT_FALSE(m_pad.isPress(11));
}

TEST_F(GamePadDeviceTest, CodesOutsideTheKeysAnswerFalse) {
    stick(30000, 0);
    for (uint32_t key : {132u, 1000u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(m_pad.isPress(key));
        EXPECT_FALSE(m_pad.isPush(key));
        EXPECT_FALSE(m_pad.isRelease(key));
        // Resetting an unknown code must do nothing; key 129 is checked afterwards to show that it
        // is still held.
        m_pad.reset(key);
    }
    EXPECT_TRUE(m_pad.isPress(129));
}

TEST_F(GamePadDeviceTest, UnpluggedPadReadsAtRestAndComesBack) {
    m_input->setGamePadButton(0, 3, true);
    m_pad.update();
    ASSERT_TRUE(m_pad.isPress(3));

    m_input->detachGamePad(0);
    m_pad.update();
    EXPECT_FALSE(m_pad.isPress(3));
    EXPECT_TRUE(m_pad.isRelease(3));
    EXPECT_FALSE(m_pad.isUpdateValid());
    EXPECT_EQ(m_pad.getJoyState().pov[0], Platform::Input::kPovCentred);

    // The same device object must pick up the returned pad without a second create().
    m_input->attachGamePad(0, GamePadCaps{6, 12, 1});
    m_input->setGamePadButton(0, 3, true);
    m_pad.update();
    EXPECT_TRUE(m_pad.isPush(3));
}

TEST_F(GamePadDeviceTest, DeactivationReleasesAndReactivationPushesAgain) {
    m_input->setGamePadButton(0, 1, true);
    m_pad.update();
    // The second update turns the push into a plain hold, so the push seen after reactivation has
    // to be a new one. Losing activation clears the key without reporting a release, unlike
    // unplugging, which does report one.
    m_pad.update();
    activate(false);
    m_pad.update();
    EXPECT_FALSE(m_pad.isAcquired());
    EXPECT_FALSE(m_pad.isPress(1));
    EXPECT_FALSE(m_pad.isRelease(1));
    activate(true);
    m_pad.update();
    EXPECT_TRUE(m_pad.isPush(1));
}

TEST(NullGamePadTest, NeverInUseNorPressed) {
    TvNullGamePadDevice pad(3);
    // The null pad accepts the same calls as a real one but must ignore them: the requested state
    // does not stick, and the bind adds no key.
    pad.setState(InputDeviceState::Use);
    pad.addAxisBind(std::make_shared<TvXAxisPlusBind>(0, 0.0f));
    pad.update();
    EXPECT_EQ(pad.getState(), InputDeviceState::NotUse);
    EXPECT_EQ(pad.getIndex(), 3u);
    EXPECT_TRUE(pad.isNull());
    EXPECT_EQ(pad.getType(), InputDeviceType::GamePad);
    EXPECT_FALSE(pad.isPress(0));
    EXPECT_EQ(pad.getKeyCount(), 0u);
    EXPECT_EQ(pad.getAxisX(), 0.0f);
}

} // namespace
} // namespace Tavrin::InputSystem::Test
