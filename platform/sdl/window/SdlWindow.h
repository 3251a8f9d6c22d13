#pragma once

#include "platform/Window.h"

#include <memory>

namespace Tavrin::Platform::Sdl {

// Creates an SDL window on the calling thread, which then pumps SDL's events (in its
// message queue's get and peek) and shows the frames posted to the frame mailbox.
std::unique_ptr<Window> createSdlWindow(const WindowCreateInfo& info);
bool getSdlScreenSize(int32_t& width, int32_t& height);
void shutdownSdl();

} // namespace Tavrin::Platform::Sdl
