#pragma once

#include "engine/input/InputWindowHook.h"
#include "engine/input/KeyboardDevice.h"
#include "platform/input/InputService.h"

namespace Tavrin::InputSystem {

// The keyboard. Key codes are 0..143 (see KeyName.h); each is looked up by its scan code in
// the two sampled keyboard states.
class TvDI8KeyboardDevice final : public TvKeyboardDevice, public TvInputWindowHook {
public:
    TvDI8KeyboardDevice() = default;
    ~TvDI8KeyboardDevice() override;
    TvDI8KeyboardDevice(const TvDI8KeyboardDevice&) = delete;
    TvDI8KeyboardDevice& operator=(const TvDI8KeyboardDevice&) = delete;

    InputDeviceState getState() const override;
    uint32_t getIndex() const override { return 0; }
    void update() override;
    void setState(InputDeviceState state) override { m_state = state; }

    void resetAll() override;
    void reset(uint32_t key) override;
    bool isPress(uint32_t key) const override;
    bool isPush(uint32_t key) const override;
    bool isRelease(uint32_t key) const override;
    uint32_t getKeyCount() const override;

    // Connects to the platform's keyboard and hooks the main window. False without an input
    // service or a main window.
    bool create(Platform::Input::IInputService* input);
    void release() override;
    bool isAcquired() const { return m_acquired; }

protected:
    void onDeactivated() override { resetAll(); }

private:
    const uint8_t* older() const { return m_buffers[m_newer ^ 1u].data(); }
    const uint8_t* newer() const { return m_buffers[m_newer].data(); }

    Platform::Input::KeyboardState m_buffers[2]{};
    uint32_t m_newer = 0;
};

} // namespace Tavrin::InputSystem
