#pragma once

namespace Fenmoor {

// What the program's entry does: chooses the SDL platform, builds the engine manager, starts
// the application's window thread and waits until every thread has ended. Returns 0 after a
// normal end, 1 when the game could not start (the reason is on stderr).
int runGame(int argc, char** argv);

// The same on the platform back end already chosen.
int runGameOnCurrentPlatform(int argc, char** argv);

} // namespace Fenmoor
