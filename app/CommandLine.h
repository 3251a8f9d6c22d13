#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Fenmoor {

// What the program's command line asks for. Every field left empty keeps the game's own
// behaviour, so a run without options is the ordinary game.
struct CCommandLine {
    // `--start-scene N`: the first scene request jumps to scene type N (checked by the scene
    // factory like any other jump) instead of the start-up scene. How a developer reaches the
    // developer menus, which no ordinary path leads to.
    std::optional<int32_t> startScene;

    // The developer's replay runs, which start at the first title scene. `--record-replay`:
    // the run from there is recorded and written as a replay file when the program ends in
    // order. `--play-replay FILE`: the file's frames are played from there.
    bool recordReplay = false;
    std::optional<std::string> playReplay;
    // `--exit-after-replay`: the program ends 60 update passes after the file's last frame.
    bool exitAfterReplay = false;
    // `--unpaced`: the frame timer does not wait (a replay run only); a playback without
    // `--exit-after-replay` is paced again from the file's last frame on.
    bool unpaced = false;
    // `--shots K1,K2,...` with `--shot-dir DIR`: the frame drawn after replay frame K is
    // written as DIR/frame_K.png. Ascending, without repeats.
    std::vector<uint32_t> shots;
    std::optional<std::string> shotDir;
    // `--frame-hashes FILE`: every frame drawn from the run's start is written to FILE as a
    // line "<replay frame> <hash of its pixels>", so that two playbacks can be compared frame by
    // frame without keeping pictures.
    std::optional<std::string> frameHashes;
    // `--check-redraw`: every frame that the canvas draws again only where it changed is also
    // drawn whole from its draws, and the two pictures are compared; a frame that differs is
    // named on stderr. Slow: for tests and for looking into a picture fault.
    bool checkRedraw = false;
    // `--pause-after-update MS`: the game thread sleeps MS milliseconds after each update pass
    // of the run, before the frame is drawn, so that the other threads get ahead of it as they
    // would on a busy machine. Two playbacks, one of them paused, show whether the run's frames
    // still do not depend on how the threads are scheduled.
    std::optional<uint32_t> pauseAfterUpdate;

    // `--help`, anywhere among the arguments: the options are printed (fenmoorOptionsText) and
    // the program ends at once, whatever else the command line holds.
    bool help = false;

    bool isReplayRun() const { return recordReplay || playReplay.has_value(); }
};

// Reads the options after the program name. False for an option it does not know, a missing
// or malformed value, or options that do not go together; `error` then holds a line that says
// which and a second one that points to --help (without the last line break).
bool parseCommandLine(int argc, const char* const* argv, CCommandLine& options, std::string& error);

// The text `--help` prints: usage, each option on a line of its own. app/options.txt, which
// ./play.sh prints as well.
const char* fenmoorOptionsText();

} // namespace Fenmoor
