/*
 * Supplies the developer scenes with input devices from the engine's input system, behind an
 * interface that another source can replace.
 */
#include "game/scene/DeveloperInput.h"

#include "engine/input/InputSystem.h"

namespace Fenmoor::Scene {

namespace {

class CEngineInput final : public IDeveloperInput {
public:
    Tavrin::InputSystem::ITavrinInputDevice* createDevice(Tavrin::InputSystem::InputDeviceType type,
                                                          uint32_t index) override {
        Tavrin::InputSystem::TvInputSystem* input = Tavrin::InputSystem::TvInputSystem::getInstance();
        return input != nullptr ? input->createDevice(type, index) : nullptr;
    }
};

} // namespace

std::shared_ptr<IDeveloperInput> makeEngineInput() {
    return std::make_shared<CEngineInput>();
}

// The cast goes sideways from the device interface to the key interface, so it is checked at run
// time and yields null when the object lacks keys.
Tavrin::InputSystem::ITavrinKeyBase* keysOf(Tavrin::InputSystem::ITavrinInputDevice* device) {
    return dynamic_cast<Tavrin::InputSystem::ITavrinKeyBase*>(device);
}

} // namespace Fenmoor::Scene
