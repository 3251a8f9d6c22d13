#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace Fenmoor::LuaCheck {

// The command `lua-check [--tables A,B,...] [--call FUNCTION]... FOLDER SCRIPT`: serves the
// folder as the game's archives, runs SCRIPT (a path below it, such as
// "Script/Sample/Pulse.lua") in a script state with the chosen tables (every table this build
// has by default) over the headless renderer, a silent audio device and keys nobody presses,
// then calls each FUNCTION in turn as a frame's draw pass, running what it queued for drawing.
// Returns 0 when everything ran, 1 after a script error (written with its traceback) or bad
// arguments.
int runLuaCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace Fenmoor::LuaCheck
