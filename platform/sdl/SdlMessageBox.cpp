/*
 * Shows an error box through SDL where someone could see it, and otherwise drops the message
 * without a sign.
 */
#include "platform/sdl/SdlBackEnd.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace Tavrin::Platform::Sdl {

namespace {
bool hasRealDisplay() {
    // A driver already in use decides alone; the environment is consulted only before video
    // starts.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        // Video not initialised on this thread's process yet: trust the environment.
        const char* env = SDL_getenv("SDL_VIDEODRIVER");
        if (env != nullptr && (std::strcmp(env, "dummy") == 0 || std::strcmp(env, "offscreen") == 0)) {
            return false;
        }
        return SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
    }
    return std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}
} // namespace

void showSdlMessageBox(std::string_view text, std::string_view caption) {
    if (hasRealDisplay()) {
        // A string_view need not end in a null character, which SDL's C strings require, hence the
        // copies.
        std::string t(text), c(caption);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, c.c_str(), t.c_str(), nullptr);
    }
}

} // namespace Tavrin::Platform::Sdl
