#pragma once

// What the recorded runs' tests share: their files in tests/replay, the shot lists, and playing
// a built replay with the built game, headless and unpaced, over a data folder of its own.

#include "tests/support/ProgramRun.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Fenmoor::Test {

inline std::filesystem::path replaySourceFile(const std::string& name) {
    return std::filesystem::path(Tavrin::Test::sourceDir()) / "tests" / "replay" / name;
}

// The replay the test build made from tests/replay/<name>.keys.
inline std::filesystem::path builtReplay(const std::string& name) {
    return std::filesystem::path(Tavrin::Test::buildDir()) / "tests" / "replay" / (name + ".rpl");
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file's lines, without their line breaks.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A whole line of decimal digits (at most nine) as a number.
inline std::optional<uint32_t> numberOf(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(std::stoul(text));
}

struct Shot {
    uint32_t frame = 0;
    std::string name;
};

// A shot list in tests/replay: "<frame> <name>" per line, each frame and name once, names of
// lower-case letters, digits and '_'. False with the line for anything else.
inline bool readShots(const std::string& file, std::vector<Shot>& shots, std::string& error) {
    const std::vector<std::string> lines = linesOf(readText(replaySourceFile(file)));
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = file + " line " + std::to_string(i + 1);
        const size_t space = line.find(' ');
        const std::optional<uint32_t> frame = numberOf(line.substr(0, space));
        const std::string name = space == std::string::npos ? "" : line.substr(space + 1);
        const bool nameFits = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (!frame || !nameFits) {
            error = where + " is not \"<frame> <name>\": " + line;
            return false;
        }
        for (const Shot& other : shots) {
            if (other.frame == *frame || other.name == name) {
                error = where + " repeats a frame or a name";
                return false;
            }
        }
        shots.push_back({*frame, name});
    }
    if (shots.empty()) {
        error = file + " names no shot";
        return false;
    }
    return true;
}

inline std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

struct Playback {
    std::filesystem::path folder;
    int status = -1;
    std::string log; // what the program printed, standard output and error
};

// Copies the built data folder (the archives and the sample config.ini, no saves) to
// <working folder>/<name>/data, fresh. False with the reason in `log`.
inline bool freshDataFolder(Playback& run, const std::string& name) {
    namespace fs = std::filesystem;
    run.folder = fs::current_path() / name;
    std::error_code error;
    fs::remove_all(run.folder, error);
    fs::create_directories(run.folder / "data");
    fs::copy(Tavrin::Test::dataDir(), run.folder / "data", fs::copy_options::recursive, error);
    if (error) {
        run.log = "cannot copy the data folder: " + error.message();
        return false;
    }
    return true;
}

// Plays `replay` in the data folder below run.folder as the developer options run it:
// unpaced, ended by itself after the file's last frame (the window closed, as a player closes
// it), the shots written to <folder>/<shotDir>, the output to <folder>/<logName>, with the
// further developer options in `options`.
inline void playIn(Playback& run, const std::filesystem::path& replay, const std::vector<Shot>& shots,
                   const std::string& shotDir = "shots", const std::string& logName = "fenmoor.log",
                   const std::vector<std::string>& options = {}) {
    std::vector<uint32_t> frames;
    for (const Shot& shot : shots) {
        frames.push_back(shot.frame);
    }
    std::sort(frames.begin(), frames.end());
    std::string list;
    for (uint32_t frame : frames) {
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    }
    const std::filesystem::path log = run.folder / logName;
    std::string command = "cd " + quoted((run.folder / "data").string()) +
                          " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy TZ=UTC TAVRIN_DEBUG=1 " +
                          quoted(Tavrin::Test::fenmoorExecutable()) + " --play-replay " +
                          quoted(replay.string()) + " --unpaced --exit-after-replay";
    if (!list.empty()) {
        command += " --shots " + list + " --shot-dir " + quoted((run.folder / shotDir).string());
    }
    for (const std::string& option : options) {
        command += " " + quoted(option);
    }
    command += " > " + quoted(log.string()) + " 2>&1";
    run.status = Tavrin::Test::runProgram(command).status;
    run.log = readText(log);
}

// The log's lines that begin with `prefix`, without it: the scene changes ("Scene: N") and the
// floors set up ("Floor: PATH").
inline std::vector<std::string> linesAfter(const std::string& log, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : linesOf(log)) {
        if (line.rfind(prefix, 0) == 0) {
            found.push_back(line.substr(prefix.size()));
        }
    }
    return found;
}

// The log's last lines, for a failure message.
inline std::string tailOf(const std::string& log) {
    const std::vector<std::string> lines = linesOf(log);
    std::string tail;
    for (size_t i = lines.size() > 60 ? lines.size() - 60 : 0; i < lines.size(); ++i) {
        tail += lines[i] + "\n";
    }
    return tail;
}

// No line tells of trouble: a script error (the handler's "Script Error: ..." before the program
// ends) or the program's own complaints ("fenmoor: ...": a shot not written, a replay run
// stopped, a frame unlike its full redraw). Else how many there are and the first few: a fault
// that bites on every frame must not bury the report under thousands of lines.
inline ::testing::AssertionResult noTroubleIn(const std::string& log) {
    constexpr size_t kShown = 5;
    size_t count = 0;
    std::string shown;
    for (const std::string& line : linesOf(log)) {
        if (line.find("Script Error") != std::string::npos || line.rfind("fenmoor: ", 0) == 0) {
            if (++count <= kShown) {
                shown += "\n  " + line;
            }
        }
    }
    if (count == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << count << " lines tell of trouble"
           << (count > kShown ? ", the first " + std::to_string(kShown) : "") << ":" << shown;
}

// Whether `seen` is the start of `order` (all of it when `whole`).
template <typename T>
::testing::AssertionResult followsTheOrder(const std::vector<T>& seen, const std::vector<T>& order,
                                           bool whole) {
    const bool fits =
        whole ? seen == order
              : seen.size() <= order.size() && std::equal(seen.begin(), seen.end(), order.begin());
    if (fits) {
        return ::testing::AssertionSuccess();
    }
    auto text = [](const std::vector<T>& list) {
        std::string out;
        for (const T& item : list) {
            out += (out.empty() ? "" : ", ") + item;
        }
        return out;
    };
    return ::testing::AssertionFailure()
           << "saw " << text(seen) << "; expected " << (whole ? "" : "the start of ") << text(order);
}

} // namespace Fenmoor::Test
