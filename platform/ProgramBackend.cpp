#include "platform/FrameMailbox.h"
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
        // Nothing takes the frames to a screen: the renderer keeps each in its back buffer,
        // where the program's own shots read it right after it is drawn.
        frameMailbox().setShown(false);
        selectBackend(Backend::Headless);
        return;
    }
    frameMailbox().setShown(true);
    selectBackend(Backend::Sdl);
}

} // namespace Tavrin::Platform
