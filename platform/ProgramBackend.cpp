#include "platform/Platform.h"
#include "platform/headless/audio/PacedAudioOutput.h"

#include <cstdlib>
#include <string_view>

namespace Tavrin::Platform {

void selectProgramBackend() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string_view video = driver != nullptr ? driver : "";
    if (video == "dummy" || video == "offscreen") {
        Audio::PacedAudioOutput::useForHeadlessEngines(true);
        selectBackend(Backend::Headless);
        return;
    }
    selectBackend(Backend::Sdl);
}

} // namespace Tavrin::Platform
