/*
 * Declares a mouse that is read through two stored samples, a button count and a cached pointer
 * position. Update fills the samples and the position, and the const getters only look at them, so
 * repeated queries within a frame agree unless a reset, a release or setCursorPos comes between.
 * The window side comes from TvInputWindowHook, whose deactivation callback clears both samples.
 */
#pragma once

#include "engine/input/InputWindowHook.h"
#include "engine/input/MouseDevice.h"
#include "platform/input/InputService.h"

namespace Tavrin::InputSystem {

// The mouse. Key codes are button numbers (0 left, 1 right, 2 middle, 3.. further buttons).
class TvDI8MouseDevice final : public TvMouseDevice, public TvInputWindowHook {
public:
    TvDI8MouseDevice() = default;
    ~TvDI8MouseDevice() override;
    TvDI8MouseDevice(const TvDI8MouseDevice&) = delete;
    TvDI8MouseDevice& operator=(const TvDI8MouseDevice&) = delete;

    InputDeviceState getState() const override;
    uint32_t getIndex() const override { return 0; }
    void update() override;
    void setState(InputDeviceState state) override { m_state = state; }

    void resetAll() override;
    // Releases the button in the newer sample only.
    void reset(uint32_t button) override;
    bool isPress(uint32_t button) const override;
    bool isPush(uint32_t button) const override;
    bool isRelease(uint32_t button) const override;
    // 0 until create succeeds and again after release, so no button is valid then.
    uint32_t getKeyCount() const override { return m_buttonCount; }

    int32_t getMoveX() const override { return newer().moveX; }
    int32_t getMoveY() const override { return newer().moveY; }
    int32_t getMoveZ() const override { return newer().moveZ; }
    void getMove(int32_t& x, int32_t& y, int32_t& z) const override;
    void getMoveXY(int32_t& x, int32_t& y) const override;
    int32_t getCursorX() const override { return m_cursorX; }
    int32_t getCursorY() const override { return m_cursorY; }
    void getCursorPos(int32_t& x, int32_t& y) const override;
    // Moves the pointer; the position reads back as given until the next update samples the
    // pointer again.
    void setCursorPos(int32_t x, int32_t y) override;
    void release() override;
    bool isAcquired() const override { return m_acquired; }

    bool create(Platform::Input::IInputService* input);

protected:
    // Clearing both samples drops held buttons without a release edge and zeroes the stored
    // motion.
    void onDeactivated() override { resetAll(); }

private:
    bool validButton(uint32_t button) const { return button < m_buttonCount; }
    const Platform::Input::MouseState& newer() const { return m_buffers[m_newer]; }
    // XOR with 1 picks the other buffer: 0 gives 1 and 1 gives 0.
    const Platform::Input::MouseState& older() const { return m_buffers[m_newer ^ 1u]; }

    Platform::Input::MouseState m_buffers[2];
    uint32_t m_newer = 0;
    uint32_t m_buttonCount = 0;
    // Kept outside the samples, so resetAll leaves the pointer position alone.
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
};

} // namespace Tavrin::InputSystem
