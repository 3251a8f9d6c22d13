#pragma once

#include "engine/input/InputDevice.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Tavrin::InputSystem {

// Game keys bound to device keys. A game key is down while any of its (device, device key)
// pairs is pressed. Sampled once per frame into the newer of two records per key, which
// gives press, push, release, a hold count (0 in the first frame down, then one more per
// frame) and key repeat.
class TvVirtualKey : public ITavrinKeyBase {
public:
    // Game key numbers come from settings and scripts; bind refuses numbers from here on.
    static constexpr uint32_t kMaxKeyCount = 1024;

    TvVirtualKey() = default;
    ~TvVirtualKey() override = default;

    void resetAll() override;
    // Both records up with hold count 0; the binds stay. A key still held pushes again.
    void reset(uint32_t key) override;
    bool isPress(uint32_t key) const override;
    bool isPush(uint32_t key) const override;
    bool isRelease(uint32_t key) const override;
    uint32_t getKeyCount() const override { return static_cast<uint32_t>(m_keys[0].size()); }

    // Once per frame, after the devices were updated.
    virtual void update();
    // Removes every device and every game key.
    virtual void clear();
    // Appends a device (not owned) as the next device index; false for null.
    virtual bool addDevice(ITavrinKeyBase* device);
    virtual void removeDeviceAt(uint32_t deviceIndex);
    virtual void removeDevice(ITavrinKeyBase* device);
    virtual ITavrinKeyBase* getDevice(uint32_t deviceIndex) const;
    virtual uint32_t getDeviceCount() const { return static_cast<uint32_t>(m_devices.size()); }
    // Grows the game keys to key + 1 when needed, then binds when the device index exists.
    // False for an unknown device index (the keys stay grown) or a key number at or beyond
    // kMaxKeyCount (nothing changes).
    virtual bool bind(uint32_t key, uint32_t deviceIndex, uint32_t deviceKey);
    virtual uint32_t getHoldCount(uint32_t key) const;
    // Replays set the newer record directly.
    virtual void setHoldCount(uint32_t key, uint32_t count);
    virtual void setPress(uint32_t key, bool press);
    virtual uint32_t getRepeatDelay() const { return m_repeatDelay; }
    virtual void setRepeatDelay(uint32_t frames) { m_repeatDelay = frames; }
    virtual uint32_t getRepeatInterval() const { return m_repeatInterval; }
    // 0 means: no repeat after the one in the second frame.
    virtual void setRepeatInterval(uint32_t frames) { m_repeatInterval = frames; }
    // True in the second frame of holding, then every interval once the delay has passed.
    virtual bool isRepeat(uint32_t key) const;
    virtual void swapBuffers() { m_newer ^= 1u; }

private:
    struct KeyState {
        std::vector<std::pair<uint32_t, uint32_t>> binds; // (device index, device key)
        bool down = false;
        uint32_t hold = 0;
    };

    const KeyState& newer(uint32_t key) const { return m_keys[m_newer][key]; }
    const KeyState& older(uint32_t key) const { return m_keys[m_newer ^ 1u][key]; }

    std::vector<ITavrinKeyBase*> m_devices;
    std::vector<KeyState> m_keys[2];
    uint32_t m_newer = 0;
    uint32_t m_repeatDelay = 20;
    uint32_t m_repeatInterval = 6;
};

} // namespace Tavrin::InputSystem
