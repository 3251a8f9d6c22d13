#include "platform/Platform.h"

#include "platform/sdl/SdlMemory.h"

#include <atomic>

namespace Tavrin::Platform {

namespace {
std::atomic<Backend> g_backend{Backend::Sdl};
}

void selectBackend(Backend backend) {
    if (backend == Backend::Sdl) {
        routeSdlLargeBlocks();
    }
    g_backend.store(backend);
}

Backend currentBackend() {
    return g_backend.load();
}

} // namespace Tavrin::Platform
