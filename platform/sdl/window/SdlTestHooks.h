#pragma once

namespace Tavrin::Platform::Sdl {

// Queues the event SDL sends when the display renderer was reset (as after a display change),
// so tests can walk the lost-device path through the real event pump. False when SDL video is
// not running.
bool pushSdlRenderReset();

// Whether SDL lets the system's screen saver start.
bool isScreenSaverAllowed();

} // namespace Tavrin::Platform::Sdl
