#pragma once

#include <SDL.h>

#include <functional>

namespace Tavrin::Platform::Sdl {

// Every SDL event that a window thread pumps is passed to these listeners, on that thread,
// before the window translates it into messages (input collects key, mouse and pad state).
using SdlEventListener = std::function<void(const SDL_Event&)>;

// Returns an id for removeSdlEventListener. Any thread.
int addSdlEventListener(SdlEventListener listener);
// After it returns, the listener is not called any more (unless called from a listener).
void removeSdlEventListener(int id);

// Passes one event to every listener; used by the window thread's pump.
void notifySdlEventListeners(const SDL_Event& event);

} // namespace Tavrin::Platform::Sdl
