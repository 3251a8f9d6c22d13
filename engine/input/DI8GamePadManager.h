#pragma once

#include "engine/input/GamePadDevice.h"
#include "engine/thread/Singleton.h"
#include "platform/input/InputService.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tavrin::InputSystem {

// Finds the attached pads once and hands out a pad for every index: the attached pads first
// (in slot order), a null pad for every index beyond them.
class TvDI8GamePadManager {
public:
    TvDI8GamePadManager(const TvDI8GamePadManager&) = delete;
    TvDI8GamePadManager& operator=(const TvDI8GamePadManager&) = delete;
    virtual ~TvDI8GamePadManager() = default;

    static TvDI8GamePadManager* getInstance() {
        return System::singleton<TvDI8GamePadManager>::getInstance();
    }

    // Lists every attached pad and connects each. False for no service or when a pad cannot
    // be connected (the pads listed so far stay).
    bool initialize(Platform::Input::IInputService* input);

    // The pad of that index; grows the list with null pads up to it when needed.
    std::shared_ptr<TvGamePadDevice> getGamePad(uint32_t index);

    uint32_t getAttachedCount() const { return m_attachedCount; }
    std::size_t getListSize() const { return m_pads.size(); }

private:
    friend class System::singleton<TvDI8GamePadManager>;
    TvDI8GamePadManager() = default;

    uint32_t m_attachedCount = 0;
    std::vector<std::shared_ptr<TvGamePadDevice>> m_pads;
};

} // namespace Tavrin::InputSystem
