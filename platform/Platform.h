#pragma once

namespace Tavrin::Platform {

// Which implementation stands behind every platform service. Chosen once at start-up:
// the program picks with selectProgramBackend, the tests pick Headless. Services read it only inside
// platform/ when they create their implementation.
enum class Backend { Sdl, Headless };

// Chooses the back end. Call before any service is used; a later call replaces the choice
// for services created afterwards only.
void selectBackend(Backend backend);
Backend currentBackend();

// The program's choice: Sdl, whose module is then loaded (SdlModule.h); or, when the environment
// asks SDL for no display (SDL_VIDEODRIVER=dummy or offscreen, as the tests and benchmarks start
// the program), Headless with a sound output that plays nowhere at a sound card's pace
// (PacedAudioOutput.h). So a run without a display never loads SDL.
void selectProgramBackend();

} // namespace Tavrin::Platform
