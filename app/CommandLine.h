#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Fenmoor {

// What the program's command line asks for. Every field left empty keeps the game's own
// behaviour, so a run without options is the ordinary game.
struct CCommandLine {
    // `--start-scene N`: the first scene request jumps to scene type N (checked by the scene
    // factory like any other jump) instead of the start-up scene. How a developer reaches the
    // developer menus, which no ordinary path leads to.
    std::optional<int32_t> startScene;
};

// Reads the options after the program name. False for an option it does not know, a missing
// value or a value that is not a whole number; `error` then holds one line (without its line
// break) that says which.
bool parseCommandLine(int argc, const char* const* argv, CCommandLine& options, std::string& error);

} // namespace Fenmoor
