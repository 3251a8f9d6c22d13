#include "platform/sdl/SdlBackEnd.h"

#include "platform/Platform.h"
#include "platform/audio/AudioOutputs.h"
#include "platform/sdl/SdlMemory.h"
#include "platform/sdl/input/SdlInput.h"
#include "platform/sdl/window/SdlWindow.h"

#include <SDL.h>

namespace Tavrin::Platform::Sdl {

namespace {

void endThread() {
    SDL_TLSCleanup();
}

const SdlBackEnd& table() {
    // Before SDL runs anything: no SDL thread may allocate while its memory functions change.
    routeSdlLargeBlocks();
    static const SdlBackEnd sdl{
        &createSdlWindow, &getSdlScreenSize,  &shutdownSdl, &Audio::createSdlAudioOutput,
        &createSdlInput,  &showSdlMessageBox, &endThread};
    return sdl;
}

} // namespace

const SdlBackEnd& backEnd() {
    return table();
}

void selectLinkedBackend() {
    installSdlBackEnd(&table());
    selectBackend(Backend::Sdl);
}

} // namespace Tavrin::Platform::Sdl

// What the program finds with dlsym after loading the module.
extern "C" __attribute__((visibility("default"))) const Tavrin::Platform::SdlBackEnd* tavrinSdlBackEnd() {
    return &Tavrin::Platform::Sdl::backEnd();
}
