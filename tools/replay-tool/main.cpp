// replay-tool dump FILE.rpl | replay-tool make FILE.keys FILE.rpl: prints a replay as key-state
// text (the header as "# key: value" lines, then the frames as runs of held game keys) and
// builds a replay from such a text, so a run can be written, read and mended without a display.
// Status 0 done, 1 a bad or unreadable file, 2 wrong arguments.
#include "engine/serialization/Serializer.h"
#include "game/data/replay/ReplayFile.h"
#include "game/data/replay/ReplayInfo.h"
#include "game/data/save/SaveContainer.h"
#include "platform/File.h"
#include "tools/replay-tool/KeyText.h"
#include "tools/replay-tool/ReplayText.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace Fenmoor;
using namespace Fenmoor::Tools::ReplayTool;

int usage() {
    std::cerr << "usage:\n"
                 "  replay-tool dump <file.rpl>\n"
                 "      Prints the replay's header as \"# key: value\" lines (seed, version, player name,\n"
                 "      time stamp, dungeon path), then its frames as key-state text.\n"
                 "  replay-tool make <file.keys> <file.rpl>\n"
                 "      Builds a replay from key-state text; the game's virtual key gives each frame's\n"
                 "      hold counts, pushes, releases and repeats. Header lines not given default to\n"
                 "      seed 0, version 1.00, no player name, time stamp 1970-01-01 00:00:00, no path.\n"
                 "key-state text: one line per run of frames, \"<frames> <key> <key> ...\", the game keys\n"
                 "held in each of them (0 up, 1 right, 2 down, 3 left, 4 menu, 5 attack/decide,\n"
                 "6 dash/cancel, 7 turn, 8 shoot, 9 diagonal, 10 map, 11 skip); \"# frame value: V\"\n"
                 "sets the frame value of the frames after it; '#' starts a comment.\n";
    return 2;
}

int fail(const std::string& message) {
    std::cerr << "replay-tool: " << message << "\n";
    return 1;
}

// Reads a whole file of at most `limit` bytes in blocks. A larger file is refused from its size
// before anything is read (and, should it grow meanwhile, at the first block past the limit).
// False with the reason in `error`.
bool readFile(const std::filesystem::path& path, uint64_t limit, std::vector<uint8_t>& bytes,
              std::string& error) {
    bytes.clear();
    std::error_code code;
    if (!std::filesystem::is_regular_file(path, code)) {
        error = "cannot read " + path.string();
        return false;
    }
    const uint64_t size = std::filesystem::file_size(path, code);
    if (!code && size > limit) {
        error = path.string() + ": " + std::to_string(size) + " bytes, more than the " +
                std::to_string(limit) + " such a file can have; not read";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        bytes.insert(bytes.end(), block, block + in.gcount());
        if (bytes.size() > limit) {
            error =
                path.string() + ": more than the " + std::to_string(limit) + " bytes such a file can have";
            return false;
        }
    }
    if (in.bad()) {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}

// The largest replay file: the save container's limit.
uint64_t replayFileLimit() {
    return SaveContainer::kHeaderSize + SaveContainer::maxBodySize();
}
// The largest key-state text: the replay it builds holds at most a container's payload, and a
// text that describes more frames than that cannot become a replay anyway.
constexpr uint64_t kKeyTextLimit = SaveContainer::kMaxPayloadSize;

// The game's file layer takes its own form of a path; an absolute one reads the same from any
// working directory.
std::u16string programPath(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return Tavrin::Platform::toProgramPath((error ? path : absolute).string());
}

// Why the game's loader refused a file it could read.
std::string refusal(const std::vector<uint8_t>& bytes) {
    SaveHeader header;
    std::vector<uint8_t> payload;
    const SaveContainer::DecodeError error =
        SaveContainer::decode(bytes.data(), bytes.size(), header, payload);
    if (error != SaveContainer::DecodeError::None) {
        return SaveContainer::describe(error);
    }
    Tavrin::Serialization::TvSerializer serializer;
    serializer.setMode(false);
    serializer.getBuffer() = std::move(payload);
    Replay::CReplayInfo replay;
    if (!replay.deserialize(serializer)) {
        return "the replay data ends early";
    }
    return "the game's file layer cannot open this path";
}

int dump(const std::string& input) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readFile(input, replayFileLimit(), bytes, error)) {
        return fail(error);
    }
    Replay::CReplayInfo replay;
    if (!Replay::readReplayFile(replay, programPath(input))) {
        return fail(input + ": not a replay file: " + refusal(bytes));
    }
    const CReplayDump described = describeReplay(replay);
    std::cout << formatKeyText(described.text) << std::flush;
    if (!std::cout) {
        return fail("cannot write the text");
    }
    if (described.differingFrames > 0) {
        std::cerr << "replay-tool: " << input << ": " << described.differingFrames
                  << " frames (the first is frame " << described.firstDifferingFrame
                  << ", counting from 0) hold other key states than holding their keys gives (a key held "
                     "across a key reset, or down when the recording began); the text keeps only the held "
                     "keys\n";
    }
    return 0;
}

int make(const std::string& input, const std::string& output) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readFile(input, kKeyTextLimit, bytes, error)) {
        return fail(error);
    }
    CKeyText text;
    Replay::CReplayInfo replay;
    if (!parseKeyText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), text,
                      error) ||
        !buildReplay(text, replay, error)) {
        return fail(input + ": " + error);
    }
    if (!Replay::writeReplayFile(replay, programPath(output))) {
        return fail("cannot write " + output);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "dump" && argc == 3) {
        return dump(argv[2]);
    }
    if (command == "make" && argc == 4) {
        return make(argv[2], argv[3]);
    }
    return usage();
}
