#include "platform/Platform.h"

#include "platform/SdlModule.h"

#include <atomic>

namespace Tavrin::Platform {

namespace {
// A program that chooses nothing (the tools) loads no SDL.
std::atomic<Backend> g_backend{Backend::Headless};
} // namespace

void selectBackend(Backend backend) {
    if (backend == Backend::Sdl) {
        startLoadingSdlModule();
    }
    g_backend.store(backend);
}

Backend currentBackend() {
    return g_backend.load();
}

} // namespace Tavrin::Platform
