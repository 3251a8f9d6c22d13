#pragma once

namespace Tavrin::Platform {

// Which implementation stands behind every platform service. Chosen once at start-up:
// the program picks Sdl, the tests pick Headless. Services read it only inside platform/
// when they create their implementation.
enum class Backend { Sdl, Headless };

// Chooses the back end. Call before any service is used; a later call replaces the choice
// for services created afterwards only.
void selectBackend(Backend backend);
Backend currentBackend();

} // namespace Tavrin::Platform
