#pragma once

#include "engine/input/GamePadDevice.h"
#include "engine/input/GamePadKeyBind.h"
#include "engine/input/InputWindowHook.h"
#include "platform/input/InputService.h"

#include <memory>
#include <vector>

namespace Tavrin::InputSystem {

// A game pad. Key codes 0..127 are its buttons, 128 + i its extra key i (see addKeys), which
// axis binds drive.
class TvDI8GamePadDevice final : public TvGamePadDevice, public TvInputWindowHook {
public:
    static constexpr uint32_t kButtonCount = 128;

    // slot: where the platform reports this device; padIndex: the engine's pad number.
    TvDI8GamePadDevice(int slot, uint32_t padIndex);
    ~TvDI8GamePadDevice() override;
    TvDI8GamePadDevice(const TvDI8GamePadDevice&) = delete;
    TvDI8GamePadDevice& operator=(const TvDI8GamePadDevice&) = delete;

    InputDeviceState getState() const override;
    uint32_t getIndex() const override { return m_padIndex; }
    void update() override;
    void setState(InputDeviceState state) override { m_state = state; }

    // Releases every button of both samples (the extra keys clear with the next update).
    void resetAll() override;
    // Releases the key in the newer sample.
    void reset(uint32_t key) override;
    bool isPress(uint32_t key) const override;
    bool isPush(uint32_t key) const override;
    bool isRelease(uint32_t key) const override;
    // The device's own button count.
    uint32_t getKeyCount() const override { return m_caps.buttonCount; }

    bool isNull() const override { return false; }
    uint32_t getAxisCount() const override { return m_caps.axisCount; }
    float getAxisX() const override;
    float getAxisY() const override;
    float getAxisZ() const override;
    float getAxisRX() const override;
    float getAxisRY() const override;
    float getAxisRZ() const override;
    void clearAxisBinds() override { m_binds.clear(); }
    // Ignored for null, for a button the device lacks and for an extra key not added yet.
    void addAxisBind(const std::shared_ptr<ITavrinGamePadKeyBind>& bind) override;
    void removeAxisBind(const std::shared_ptr<ITavrinGamePadKeyBind>& bind) override;

    void release() override;
    // Connects to the platform's pad in the slot and hooks the main window. False without an
    // input service, a main window or a pad in the slot.
    bool create(Platform::Input::IInputService* input);
    bool isAcquired() const { return m_acquired; }
    bool isUpdateValid() const { return m_updateValid; }
    uint32_t getPOVCount() const { return m_caps.povCount; }
    const Platform::Input::GamePadState& getJoyState() const { return m_buffers[m_newer]; }
    bool isExclusive() const { return false; }
    void swapBuffers() { m_newer ^= 1u; }

    // Appends n extra keys (codes 128 + the current extra count ...).
    void addKeys(uint32_t n);
    uint32_t getExtraKeyCount() const { return static_cast<uint32_t>(m_extra[0].size()); }
    // The first extra key code, whatever the device's real button count.
    static uint32_t getButtonCount() { return kButtonCount; }

    // Raw axis value -32768..32767 to -1..1: 0 within +-8192, then linear to the ends.
    static float axisValue(int32_t raw);

protected:
    void onDeactivated() override { resetAll(); }

private:
    void clearNewer();
    bool validKey(uint32_t key) const {
        return key < kButtonCount || key - kButtonCount < getExtraKeyCount();
    }
    uint8_t newerByte(uint32_t key) const;
    uint8_t olderByte(uint32_t key) const;

    int m_slot;
    uint32_t m_padIndex;
    bool m_updateValid = false;
    Platform::Input::GamePadCaps m_caps;
    Platform::Input::GamePadState m_buffers[2];
    std::vector<uint8_t> m_extra[2];
    uint32_t m_newer = 0;
    std::vector<std::shared_ptr<ITavrinGamePadKeyBind>> m_binds;
};

} // namespace Tavrin::InputSystem
