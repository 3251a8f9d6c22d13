/*
 * Checks which device objects the input system hands out for keyboard, mouse and pads, and which
 * of them its update reads. Each test starts without input singletons, prepares pads or keys on
 * the headless service, and then asks the singleton for devices. The pad tests attach their pads
 * before they first call getInstance. They also look at the pad manager's own list, which can hold
 * pads the input system was not asked for.
 */
#include "InputFixture.h"

#include "engine/input/DI8GamePadDevice.h"
#include "engine/input/GamePadDevice.h"

namespace Tavrin::InputSystem::Test {
namespace {

using Platform::Input::GamePadCaps;

using InputSystemTest = InputFixture;

TEST_F(InputSystemTest, CreateDeviceTwiceGivesTheSameDevice) {
    TvInputSystem* input = TvInputSystem::getInstance();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(TvInputSystem::getInstance(), input);

    ITavrinInputDevice* keyboard = input->createDevice(InputDeviceType::Keyboard, 0);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(input->createDevice(InputDeviceType::Keyboard, 7), keyboard); // index ignored
    EXPECT_EQ(input->getKeyboard(), keyboard);
    EXPECT_EQ(keyboard->getType(), InputDeviceType::Keyboard);
    EXPECT_EQ(keyboard->getState(), InputDeviceState::Use);

    ITavrinInputDevice* mouse = input->createDevice(InputDeviceType::Mouse, 0);
    ASSERT_NE(mouse, nullptr);
    EXPECT_NE(mouse, keyboard);
    EXPECT_EQ(input->getMouse(), mouse);
    EXPECT_EQ(input->getDeviceCount(), 2u);

    // Type values 4 and 0 are refused with null, and the count staying at 2 shows that a refused
    // request leaves no entry behind.
    EXPECT_EQ(input->createDevice(static_cast<InputDeviceType>(4), 0), nullptr);
    EXPECT_EQ(input->createDevice(static_cast<InputDeviceType>(0), 0), nullptr);
    EXPECT_EQ(input->getDeviceCount(), 2u);
}

TEST_F(InputSystemTest, MissingPadIndicesGetNullPads) {
    m_input->attachGamePad(0, GamePadCaps{2, 10, 0});
    TvInputSystem* input = TvInputSystem::getInstance();
    ASSERT_NE(input, nullptr);
    TvDI8GamePadManager* pads = TvDI8GamePadManager::getInstance();
    EXPECT_EQ(pads->getAttachedCount(), 1u);

    // Only one pad is attached, so index 2 gets a placeholder object rather than a null pointer.
    // The list then has three entries, and the gap at index 1 is filled with a null pad that knows
    // its own index.
    auto* pad2 = dynamic_cast<TvGamePadDevice*>(input->createDevice(InputDeviceType::GamePad, 2));
    ASSERT_NE(pad2, nullptr);
    EXPECT_TRUE(pad2->isNull());
    EXPECT_EQ(pad2->getIndex(), 2u);
    EXPECT_EQ(pad2->getState(), InputDeviceState::NotUse);
    ASSERT_EQ(pads->getListSize(), 3u);
    EXPECT_TRUE(pads->getGamePad(1)->isNull());
    EXPECT_EQ(pads->getGamePad(1)->getIndex(), 1u);

    auto* pad0 = dynamic_cast<TvGamePadDevice*>(input->createDevice(InputDeviceType::GamePad, 0));
    ASSERT_NE(pad0, nullptr);
    EXPECT_FALSE(pad0->isNull());
    EXPECT_EQ(pad0->getState(), InputDeviceState::Use);
    EXPECT_EQ(input->getGamePad(0), pad0);
    EXPECT_EQ(input->getGamePad(1), nullptr); // listed by the manager, never requested here

    // Pad indices beyond every slot are refused instead of growing the list without end.
    EXPECT_EQ(input->createDevice(InputDeviceType::GamePad, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(pads->getListSize(), 3u);
}

TEST_F(InputSystemTest, PadsFollowSlotOrderSkippingEmptySlots) {
    // The button counts differ so that getKeyCount tells which slot a pad came from: index 0 must
    // get slot 1 with 8 buttons, index 1 slot 3 with 4.
    m_input->attachGamePad(1, GamePadCaps{2, 8, 0});
    m_input->attachGamePad(3, GamePadCaps{2, 4, 0});
    TvInputSystem* input = TvInputSystem::getInstance();
    ASSERT_NE(input, nullptr);
    auto* first = dynamic_cast<TvGamePadDevice*>(input->createDevice(InputDeviceType::GamePad, 0));
    auto* second = dynamic_cast<TvGamePadDevice*>(input->createDevice(InputDeviceType::GamePad, 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getKeyCount(), 8u);
    EXPECT_EQ(second->getKeyCount(), 4u);
    EXPECT_TRUE(input->createDevice(InputDeviceType::GamePad, 2) != nullptr);
}

TEST_F(InputSystemTest, UpdateDevicesSkipsReleasedDevices) {
    TvInputSystem* input = TvInputSystem::getInstance();
    ASSERT_NE(input, nullptr);
    auto* keyboard = dynamic_cast<ITavrinKeyBase*>(input->createDevice(InputDeviceType::Keyboard, 0));
    ASSERT_NE(keyboard, nullptr);
    holdKey(1, true);
    input->updateDevices();
    EXPECT_TRUE(keyboard->isPush(1));

    // Release keeps the object and only changes its state, so the keyboard pointer taken above
    // stays usable.
    input->releaseDevice(input->getKeyboard());
    EXPECT_EQ(input->getKeyboard()->getState(), InputDeviceState::NotUse);
    holdKey(1, false);
    input->updateDevices();
    EXPECT_TRUE(keyboard->isPress(1)); // not read while released

    // Creating the keyboard again puts the same object back in use. Its last sample still has the
    // key down, so the next read, with the key up, counts as a release.
    EXPECT_EQ(input->createDevice(InputDeviceType::Keyboard, 0), input->getKeyboard());
    input->updateDevices();
    EXPECT_TRUE(keyboard->isRelease(1));
}

} // namespace
} // namespace Tavrin::InputSystem::Test
