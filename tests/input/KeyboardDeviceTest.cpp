/*
 * Checks the keyboard device against the headless service, and the key name and scan code tables.
 * The device keeps a newer and an older sample: a push is a key down only in the newer one, a
 * release a key down only in the older one. Tests change keys on the service, and the device
 * notices only at its next update. Activation changes reach it through the main window's hooks and
 * also take effect on the samples at an update.
 */
#include "InputFixture.h"

#include "engine/input/DI8KeyboardDevice.h"

#include <thread>

namespace Tavrin::InputSystem::Test {
namespace {

// These are engine key codes, not scan codes; holdKey converts them before it sets the key on the
// service.
constexpr uint32_t kA = 29;
constexpr uint32_t kUp = 120;

// Builds the device directly instead of through the input system, so the fixture itself has to put
// it into the Use state.
class KeyboardDeviceTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        ASSERT_TRUE(m_keyboard.create(service()));
        m_keyboard.setState(InputDeviceState::Use);
    }
    TvDI8KeyboardDevice m_keyboard;
};

TEST_F(KeyboardDeviceTest, PressPushAndReleaseAcrossUpdates) {
    struct Step {
        bool down;
        bool press, push, release;
    };
    const Step steps[] = {
        {true, true, true, false},   // first frame down
        {true, true, false, false},  // still held
        {false, false, false, true}, // let go
        {false, false, false, false},
    };
    for (const Step& s : steps) {
        holdKey(kA, s.down);
        m_keyboard.update();
        SCOPED_TRACE(testing::Message() << "down=" << s.down);
        EXPECT_EQ(m_keyboard.isPress(kA), s.press);
        EXPECT_EQ(m_keyboard.isPush(kA), s.push);
        EXPECT_EQ(m_keyboard.isRelease(kA), s.release);
        EXPECT_FALSE(m_keyboard.isPress(kUp));
    }
}

// Holds one key at a time. The key let go at the end of a round is seen as up by the next round's
// update. Codes 0, 56 and 143 serve as probes at the start, inside and at the end of the range.
TEST_F(KeyboardDeviceTest, EachKeyCodeReadsItsOwnScanCode) {
    for (uint32_t key = 0; key < kKeyboardKeyCount; ++key) {
        holdKey(key, true);
        m_keyboard.update();
        EXPECT_TRUE(m_keyboard.isPush(key)) << key;
        for (uint32_t other : {0u, 56u, 143u}) {
            if (other != key) {
                EXPECT_FALSE(m_keyboard.isPress(other)) << key << " " << other;
            }
        }
        holdKey(key, false);
    }
}

TEST_F(KeyboardDeviceTest, DeactivationReleasesEverythingAndReactivationPushesAgain) {
    holdKey(kA, true);
    m_keyboard.update();
    // The second update moves the key past its push, so the push after reactivation can only come
    // from the lost activation.
    m_keyboard.update();
    ASSERT_TRUE(m_keyboard.isPress(kA));

    activate(false);
    m_keyboard.update();
    EXPECT_FALSE(m_keyboard.isAcquired());
    EXPECT_EQ(m_keyboard.getState(), InputDeviceState::Lost);
    EXPECT_FALSE(m_keyboard.isPress(kA));
    EXPECT_FALSE(m_keyboard.isPush(kA));
    // Losing activation gives no release edge, unlike a failed read, which does.
    EXPECT_FALSE(m_keyboard.isRelease(kA));
    m_keyboard.update(); // inactive: nothing is read
    EXPECT_FALSE(m_keyboard.isPress(kA));

    activate(true);
    m_keyboard.update();
    EXPECT_EQ(m_keyboard.getState(), InputDeviceState::Use);
    EXPECT_TRUE(m_keyboard.isPush(kA));
}

// Both changes arrive between two updates, so the device ends up active again. It must still
// remember the deactivation: otherwise the key, down in both earlier samples, would read as held
// and not as pushed.
TEST_F(KeyboardDeviceTest, DeactivationFollowedByActivationBeforeTheUpdateStillReleases) {
    holdKey(kA, true);
    m_keyboard.update();
    m_keyboard.update();
    activate(false);
    activate(true);
    m_keyboard.update();
    EXPECT_TRUE(m_keyboard.isAcquired());
    EXPECT_TRUE(m_keyboard.isPush(kA));
}

TEST_F(KeyboardDeviceTest, ActivationChangesFromTheWindowThreadWhileUpdating) {
    holdKey(kA, true);
    std::thread window([] {
        for (int i = 0; i < 2000; ++i) {
            // The last round has i = 1999, which is odd, so the final message is an activation.
            activate(i % 2 == 1);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        m_keyboard.update();
        (void)m_keyboard.isPress(kA);
    }
    // Joining first makes sure that no further change can arrive during the checks below.
    window.join();
    m_keyboard.update();
    EXPECT_TRUE(m_keyboard.isAcquired()); // the last change was an activation
    m_keyboard.update();
    EXPECT_TRUE(m_keyboard.isPress(kA));
}

TEST_F(KeyboardDeviceTest, FailedReadGivesAllKeysUp) {
    holdKey(kA, true);
    m_keyboard.update();
    m_input->setKeyboardAvailable(false);
    // A failed read counts as a sample with all keys up, so a key that was down gives a release.
    m_keyboard.update();
    EXPECT_FALSE(m_keyboard.isPress(kA));
    EXPECT_TRUE(m_keyboard.isRelease(kA));
}

TEST_F(KeyboardDeviceTest, ResetClearsOneKeyInBothSamples) {
    holdKey(kA, true);
    holdKey(kUp, true);
    m_keyboard.update();
    m_keyboard.reset(kA);
    EXPECT_FALSE(m_keyboard.isPress(kA));
    EXPECT_TRUE(m_keyboard.isPress(kUp));
    // The key is still held on the service, so after its reset the next update sees it go down
    // afresh.
    m_keyboard.update();
    EXPECT_TRUE(m_keyboard.isPush(kA));
    m_keyboard.resetAll();
    EXPECT_FALSE(m_keyboard.isPress(kUp));
}

// With all 144 keys down, a code that wrapped round, such as 256 to 0, would wrongly read as
// pressed. Code 144 is the first one outside the range.
TEST_F(KeyboardDeviceTest, CodesOutsideTheKeyRangeAnswerFalse) {
    for (uint32_t key = 0; key < kKeyboardKeyCount; ++key) {
        holdKey(key, true);
    }
    m_keyboard.update();
    for (uint32_t key : {144u, 255u, 256u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(m_keyboard.isPress(key));
        EXPECT_FALSE(m_keyboard.isPush(key));
        EXPECT_FALSE(m_keyboard.isRelease(key));
        m_keyboard.reset(key); // changes nothing
    }
    EXPECT_TRUE(m_keyboard.isPress(143));
    EXPECT_EQ(m_keyboard.getKeyCount(), 144u);
}

TEST(KeyNameTest, NamesByKeyCode) {
    struct Case {
        uint32_t key;
        const char16_t* name;
    };
    const Case cases[] = {{0, u"Escape"}, {10, u"D0"},           {27, u"Return"}, {112, u"VolumEU"},
                          {120, u"Up"},   {143, u"MediaSelect"}, {144, nullptr},  {0xFFFFFFFFu, nullptr}};
    for (const Case& c : cases) {
        const char16_t* name = getKeyName(c.key);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr) << c.key;
        } else {
            // The null check has to stop the test here, because building a string from a null
            // pointer is undefined.
            ASSERT_NE(name, nullptr) << c.key;
            EXPECT_EQ(std::u16string(name), std::u16string(c.name)) << c.key;
        }
    }
}

// Each scan code must lie in 1 to 255 and belong to one key only. The fixture's holdKey relies on
// this when it narrows the code to a byte.
TEST(KeyNameTest, ScanCodesAreDistinct) {
    bool seen[256] = {};
    for (uint32_t key = 0; key < kKeyboardKeyCount; ++key) {
        int scan = getKeyScanCode(key);
        ASSERT_GT(scan, 0) << key;
        ASSERT_LT(scan, 256) << key;
        EXPECT_FALSE(seen[scan]) << key;
        seen[scan] = true;
    }
    EXPECT_EQ(getKeyScanCode(0), 0x01);
    EXPECT_EQ(getKeyScanCode(112), 0xB0);
    EXPECT_EQ(getKeyScanCode(143), 0xED);
}

} // namespace
} // namespace Tavrin::InputSystem::Test
