#include "platform/sdl/SdlMemory.h"

#include "platform/LargeBlocks.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

namespace Tavrin::Platform {

namespace {

// SDL takes plain function pointers, so the router lives where they reach it. It is never
// destroyed: SDL may free its blocks until the very end of the process.
std::atomic<LargeBlockRouter*> g_router{nullptr};

void* SDLCALL routedMalloc(size_t bytes) {
    return g_router.load(std::memory_order_acquire)->malloc(bytes);
}
void* SDLCALL routedCalloc(size_t count, size_t size) {
    return g_router.load(std::memory_order_acquire)->calloc(count, size);
}
void* SDLCALL routedRealloc(void* memory, size_t bytes) {
    return g_router.load(std::memory_order_acquire)->realloc(memory, bytes);
}
void SDLCALL routedFree(void* memory) {
    g_router.load(std::memory_order_acquire)->free(memory);
}

} // namespace

void routeSdlLargeBlocks() {
    static std::once_flag once;
    std::call_once(once, [] {
        AllocatorFunctions sdl{};
        SDL_GetMemoryFunctions(&sdl.malloc, &sdl.calloc, &sdl.realloc, &sdl.free);
        g_router.store(new LargeBlockRouter(sdl), std::memory_order_release);
        // Refused only for a null function; SDL would then keep its own.
        SDL_SetMemoryFunctions(routedMalloc, routedCalloc, routedRealloc, routedFree);
    });
}

size_t sdlLargeBlockCount() {
    const LargeBlockRouter* router = g_router.load(std::memory_order_acquire);
    return router ? router->largeBlockCount() : 0;
}

} // namespace Tavrin::Platform
