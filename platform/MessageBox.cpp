/*
 * Logs a message as an error, then shows it in a box when the SDL back end is current and
 * available.
 */
#include "platform/MessageBox.h"

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/SdlModule.h"

#include <string>

namespace Tavrin::Platform {

void showMessageBox(std::string_view text, std::string_view caption) {
    // Logged first, so the text is out before a modal box holds up the caller.
    writeLog(LogCategory::Error, std::string(caption) + ": " + std::string(text));
    showMessageWindow(text, caption);
}

void showMessageWindow(std::string_view text, std::string_view caption) {
    if (currentBackend() != Backend::Sdl) {
        return;
    }
    if (const SdlBackEnd* sdl = sdlBackEnd()) {
        sdl->showMessageBox(text, caption);
    }
}

} // namespace Tavrin::Platform
