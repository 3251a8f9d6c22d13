#include "engine/input/DI8GamePadManager.h"

#include "engine/input/DI8GamePadDevice.h"
#include "engine/input/NullGamePadDevice.h"

namespace Tavrin::InputSystem {

bool TvDI8GamePadManager::initialize(Platform::Input::IInputService* input) {
    if (input == nullptr) {
        return false;
    }
    // Listed again from the start: a repeated call must not list the same pads twice.
    m_pads.clear();
    m_attachedCount = 0;
    for (int slot = 0; slot < Platform::Input::kMaxGamePads; ++slot) {
        if (input->isGamePadAttached(slot)) {
            m_pads.push_back(std::make_shared<TvDI8GamePadDevice>(slot, m_attachedCount));
            ++m_attachedCount;
        }
    }
    for (const auto& pad : m_pads) {
        if (auto* device = dynamic_cast<TvDI8GamePadDevice*>(pad.get()); device && !device->create(input)) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<TvGamePadDevice> TvDI8GamePadManager::getGamePad(uint32_t index) {
    // Pad indices come from settings and scripts; there are never more pads than slots.
    if (index >= static_cast<uint32_t>(Platform::Input::kMaxGamePads) && index >= m_pads.size()) {
        return nullptr;
    }
    while (m_pads.size() <= index) {
        m_pads.push_back(std::make_shared<TvNullGamePadDevice>(static_cast<uint32_t>(m_pads.size())));
    }
    return m_pads[index];
}

} // namespace Tavrin::InputSystem
