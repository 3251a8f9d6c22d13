/*
 * Checks the virtual keys, which combine the keys of several devices into numbered game keys. A
 * bind names a game key, a device by its index in the list, and a key on that device. Each update
 * samples the bound device keys; push, release and hold count then come from comparing this sample
 * with the one before. The tests drive this with fake devices whose held keys they set directly,
 * and some write the records by hand.
 */
#include "engine/input/VirtualKey.h"

#include <gtest/gtest.h>

#include <set>

namespace Tavrin::InputSystem::Test {
namespace {

// A device whose keys the test holds directly.
class FakeKeys final : public ITavrinKeyBase {
public:
    void resetAll() override { m_down.clear(); }
    void reset(uint32_t key) override { m_down.erase(key); }
    bool isPress(uint32_t key) const override { return m_down.count(key) != 0; }
    // The fake never reports an edge, so any push or release seen in these tests is worked out by
    // the virtual keys themselves.
    bool isPush(uint32_t) const override { return false; }
    bool isRelease(uint32_t) const override { return false; }
    uint32_t getKeyCount() const override { return 256; }
    void hold(uint32_t key, bool down) {
        if (down) {
            m_down.insert(key);
        } else {
            m_down.erase(key);
        }
    }

private:
    std::set<uint32_t> m_down;
};

class VirtualKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order of adding sets the index: the keyboard becomes device 0 and the pad device 1.
        // Game key 0 is then bound to keyboard key 30 and pad key 2.
        ASSERT_TRUE(m_keys.addDevice(&m_keyboard));
        ASSERT_TRUE(m_keys.addDevice(&m_pad));
        ASSERT_TRUE(m_keys.bind(0, 0, 30));
        ASSERT_TRUE(m_keys.bind(0, 1, 2));
    }
    FakeKeys m_keyboard;
    FakeKeys m_pad;
    TvVirtualKey m_keys;
};

TEST_F(VirtualKeyTest, HeldFortyFramesRepeatsWithTheDefaults) {
    m_keyboard.hold(30, true);
    std::vector<int> pushes, repeats;
    for (int frame = 1; frame <= 40; ++frame) {
        m_keys.update();
        EXPECT_TRUE(m_keys.isPress(0));
        // The hold count is 0 in the frame of the push, so it runs one behind the frame number.
        EXPECT_EQ(m_keys.getHoldCount(0), static_cast<uint32_t>(frame - 1));
        if (m_keys.isPush(0)) {
            pushes.push_back(frame);
        }
        if (m_keys.isRepeat(0)) {
            repeats.push_back(frame);
        }
    }
    EXPECT_EQ(pushes, std::vector<int>{1});
    // These frames have hold counts 1, 24, 30 and 36: one repeat right after the push, then one at
    // each multiple of 6 once the delay has passed.
    EXPECT_EQ(repeats, (std::vector<int>{2, 25, 31, 37}));
    m_keyboard.hold(30, false);
    m_keys.update();
    EXPECT_TRUE(m_keys.isRelease(0));
    EXPECT_EQ(m_keys.getHoldCount(0), 0u);
    m_keys.update();
    EXPECT_FALSE(m_keys.isRelease(0));
}

TEST_F(VirtualKeyTest, RepeatByHoldCount) {
    struct Case {
        uint32_t delay, interval, hold;
        bool repeat;
    };
    // Hold count 1 repeats at once. Later repeats need a count that has reached the delay and is a
    // multiple of the interval: 18 is a multiple of 6 but lies below 20, while 20 with interval 5
    // meets both. Interval 0 leaves only the first repeat.
    const Case cases[] = {
        {20, 6, 0, false},  {20, 6, 1, true},   {20, 6, 18, false}, {20, 6, 24, true},
        {20, 5, 20, true},  {20, 5, 25, true},  {20, 5, 21, false}, {20, 0, 1, true},
        {20, 0, 20, false}, {20, 0, 40, false}, {0, 8, 8, true},    {0, 8, 9, false},
    };
    // A single update puts the key down. The cases then overwrite the settings and the hold count
    // without further updates, so nothing else varies.
    m_keyboard.hold(30, true);
    m_keys.update();
    for (const Case& c : cases) {
        m_keys.setRepeatDelay(c.delay);
        m_keys.setRepeatInterval(c.interval);
        m_keys.setHoldCount(0, c.hold);
        EXPECT_EQ(m_keys.isRepeat(0), c.repeat) << c.delay << "/" << c.interval << " hold " << c.hold;
    }
}

TEST_F(VirtualKeyTest, TwoDevicesOnOneGameKey) {
    m_keyboard.hold(30, true);
    m_keys.update();
    EXPECT_TRUE(m_keys.isPush(0));
    m_pad.hold(2, true);
    m_keys.update();
    // The pad took over before the keyboard let go, so the game key was never up in between. There
    // is no new edge, and the hold count runs on from 0 through 1 to 2.
    m_keyboard.hold(30, false);
    m_keys.update();
    EXPECT_TRUE(m_keys.isPress(0));
    EXPECT_FALSE(m_keys.isPush(0));
    EXPECT_FALSE(m_keys.isRelease(0));
    EXPECT_EQ(m_keys.getHoldCount(0), 2u);
    m_pad.hold(2, false);
    m_keys.update();
    EXPECT_TRUE(m_keys.isRelease(0));
}

TEST_F(VirtualKeyTest, BindGrowsTheKeysEvenForAnUnknownDevice) {
    TvVirtualKey keys;
    FakeKeys device;
    ASSERT_TRUE(keys.addDevice(&device));
    EXPECT_FALSE(keys.addDevice(nullptr));
    EXPECT_TRUE(keys.bind(5, 0, 30));
    EXPECT_EQ(keys.getKeyCount(), 6u);
    // There is no device 1, so the bind fails, yet the key list has already grown to hold key 7.
    EXPECT_FALSE(keys.bind(7, 1, 30));
    EXPECT_EQ(keys.getKeyCount(), 8u);

    // With all the device's keys down, a game key that stays up must have no working bind. That
    // holds for the gaps and for key 7.
    for (uint32_t key = 0; key < 256; ++key) {
        device.hold(key, true);
    }
    keys.update();
    EXPECT_TRUE(keys.isPress(5));
    for (uint32_t key : {0u, 4u, 6u, 7u}) {
        EXPECT_FALSE(keys.isPress(key)) << key;
    }
}

TEST_F(VirtualKeyTest, KeyNumbersOutsideTheKeysAnswerFalseAndChangeNothing) {
    m_keyboard.hold(30, true);
    m_keys.update();
    m_keys.update();
    // The fixture has just one game key, so number 1 is the first outside.
    const uint32_t outside[] = {1u, 100u, TvVirtualKey::kMaxKeyCount, 0xFFFFFFFFu};
    for (uint32_t key : outside) {
        EXPECT_FALSE(m_keys.isPress(key));
        EXPECT_FALSE(m_keys.isPush(key));
        EXPECT_FALSE(m_keys.isRelease(key));
        EXPECT_FALSE(m_keys.isRepeat(key));
        EXPECT_EQ(m_keys.getHoldCount(key), 0u);
        m_keys.setPress(key, true);
        m_keys.setHoldCount(key, 5);
        m_keys.reset(key);
    }
    EXPECT_EQ(m_keys.getKeyCount(), 1u);
    EXPECT_FALSE(m_keys.bind(TvVirtualKey::kMaxKeyCount, 0, 1));
    EXPECT_FALSE(m_keys.bind(0xFFFFFFFFu, 0, 1));
    EXPECT_EQ(m_keys.getKeyCount(), 1u);
    // Two updates give a count of 1, so none of the setHoldCount calls with 5 reached key 0.
    EXPECT_EQ(m_keys.getHoldCount(0), 1u);
    EXPECT_EQ(m_keys.getDevice(2), nullptr);
}

TEST_F(VirtualKeyTest, ResetMakesAHeldKeyPushAgain) {
    m_keyboard.hold(30, true);
    m_keys.update();
    m_keys.update();
    // The reset forgets that the key was down, so the next update counts it as newly pushed and
    // the hold starts at 0 again.
    m_keys.resetAll();
    EXPECT_FALSE(m_keys.isPress(0));
    m_keys.update();
    EXPECT_TRUE(m_keys.isPush(0));
    EXPECT_EQ(m_keys.getHoldCount(0), 0u);
}

TEST_F(VirtualKeyTest, SetPressOnAnUnboundKeyLastsUntilTheSwap) {
    ASSERT_FALSE(m_keys.bind(3, 9, 0)); // grows to four keys, key 3 unbound
    // This writes the current record only. The other record still has the key up, which is why it
    // also reads as pushed.
    m_keys.setPress(3, true);
    m_keys.setHoldCount(3, 7);
    EXPECT_TRUE(m_keys.isPress(3));
    EXPECT_TRUE(m_keys.isPush(3));
    EXPECT_EQ(m_keys.getHoldCount(3), 7u);
    m_keys.update(); // unbound keys keep both records; the other one is up
    EXPECT_FALSE(m_keys.isPress(3));
    EXPECT_TRUE(m_keys.isRelease(3));
    // Swapping back makes the record written by setPress the current one again.
    m_keys.swapBuffers();
    EXPECT_TRUE(m_keys.isPress(3));
}

TEST_F(VirtualKeyTest, RemovingDevicesShiftsTheIndices) {
    FakeKeys third;
    m_keys.addDevice(&third);
    // The list goes from keyboard, pad, third to pad, third. Binds store an index and not a
    // device, so they now read whichever device has moved into that place.
    m_keys.removeDeviceAt(0);
    EXPECT_EQ(m_keys.getDeviceCount(), 2u);
    EXPECT_EQ(m_keys.getDevice(0), &m_pad);
    m_keys.removeDeviceAt(5);
    m_keys.removeDevice(&m_pad);
    EXPECT_EQ(m_keys.getDevice(0), &third);
    // key 0's bind to device 1 now finds nothing there; its bind to device 0 reads `third`
    third.hold(30, true);
    m_keys.update();
    EXPECT_TRUE(m_keys.isPress(0));
    m_keys.clear();
    EXPECT_EQ(m_keys.getKeyCount(), 0u);
    EXPECT_EQ(m_keys.getDeviceCount(), 0u);
}

} // namespace
} // namespace Tavrin::InputSystem::Test
