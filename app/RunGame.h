#pragma once

#include <chrono>

namespace Fenmoor {

// What the program's entry does: chooses the platform (selectProgramBackend), builds the engine manager,
// starts the application's window thread and waits until every thread has ended. Returns 0 after a normal
// end, 1 when the game could not start (the reason is on stderr). A game that does not end within the
// shutdown's grace period once asked to (CShutdownGrace) ends the process at once with
// CShutdownGrace::kTimeoutStatus.
int runGame(int argc, char** argv);

// The same on the platform back end already chosen.
int runGameOnCurrentPlatform(int argc, char** argv);

// The shutdown's grace period of the next runs (tests shorten it).
void setShutdownGracePeriod(std::chrono::milliseconds period);

} // namespace Fenmoor
