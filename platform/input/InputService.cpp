/*
 * Creates the process's input service on first use, SDL's or the headless one, and hands out a
 * reference to it. One mutex covers creation and reset but not later use of the reference, which a
 * reset leaves dangling.
 */
#include "platform/input/InputService.h"

#include "platform/Platform.h"
#include "platform/SdlModule.h"
#include "platform/headless/input/HeadlessInput.h"

#include <mutex>

namespace Tavrin::Platform::Input {

namespace {
std::mutex g_mutex;
std::unique_ptr<IInputService> g_service;
} // namespace

IInputService& inputService() {
    std::lock_guard lock(g_mutex);
    if (!g_service) {
        // Null also when SDL is chosen but has no table; the headless service then steps in.
        const SdlBackEnd* sdl = currentBackend() == Backend::Sdl ? sdlBackEnd() : nullptr;
        if (sdl != nullptr) {
            g_service = sdl->createInput();
        } else {
            g_service = std::make_unique<Headless::HeadlessInput>();
        }
    }
    return *g_service;
}

void resetInputService() {
    std::lock_guard lock(g_mutex);
    g_service.reset();
}

} // namespace Tavrin::Platform::Input
