#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Tavrin::Platform {

namespace Audio {
class AudioOutput;
}
namespace Input {
class IInputService;
}

// What the SDL back end gives the platform's services. It lives in a shared object of its own,
// kSdlModuleName beside the program, which the program loads only when it selects the SDL back
// end: a run without a display never loads SDL nor the fifty-odd libraries SDL pulls in (X11,
// Wayland, the sound servers, D-Bus). The module's code calls back into the program's platform
// layer, which the program exports for it; so there is one window registry, one frame mailbox
// and one log, whoever calls them.
struct SdlBackEnd {
    std::unique_ptr<Window> (*createWindow)(const WindowCreateInfo& info);
    bool (*getScreenSize)(int32_t& width, int32_t& height);
    // Releases everything SDL still holds (the end of the program).
    void (*shutdown)();
    std::shared_ptr<Audio::AudioOutput> (*createAudioOutput)();
    std::unique_ptr<Input::IInputService> (*createInput)();
    // Shows an SDL message box when there is a real display; nothing otherwise.
    void (*showMessageBox)(std::string_view text, std::string_view caption);
    // Frees what SDL keeps for the calling thread; called by threads SDL did not start as they end.
    void (*endThread)();
};

inline constexpr const char* kSdlModuleName = "libtavrin-sdl.so";
// The module's one exported function: `const SdlBackEnd* tavrinSdlBackEnd()`.
inline constexpr const char* kSdlModuleEntry = "tavrinSdlBackEnd";

// Starts loading the module from the program's folder on a thread of its own, once, so that the
// loading overlaps the program's own start-up. selectBackend(Backend::Sdl) calls it.
void startLoadingSdlModule();

// The SDL back end once loaded: waits for the load started by startLoadingSdlModule (starting
// it if nobody has). Null when the module could not be loaded; the load then wrote one line on
// stderr naming the module and the loader's reason.
const SdlBackEnd* sdlBackEnd();

// The SDL back end if it is loaded already, else null; never waits.
const SdlBackEnd* loadedSdlBackEnd();

// Uses a back end linked into the program instead of loading the module (tests link the back
// end as a library). Call before selectBackend(Backend::Sdl).
void installSdlBackEnd(const SdlBackEnd* backEnd);

// Loads the module at `path` and asks it for its back end. Null on failure, with `error` naming
// the module and saying why (dlerror()'s text).
const SdlBackEnd* loadSdlModule(const std::string& path, std::string& error);

} // namespace Tavrin::Platform
