#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Fenmoor::Tools::ReplayTool {

// The header fields of a replay as a key-state text gives them; absent lines keep these
// defaults, so a text without header lines always makes the same replay.
struct CReplayHeader {
    uint32_t seed = 0;
    std::u16string version = u"1.00";
    std::u16string playerName;
    uint32_t timeStamp = 0; // seconds since 1970 (UTC)
    std::u16string dungeonPath;
};

// A run of frames with the same game keys held and the same frame value.
struct CHeldRun {
    uint32_t frames = 0;
    uint32_t keys = 0; // bit i: game key i held
    float frameValue = 0.0f;
};

// A key-state text: "# key: value" header lines (seed, version, player name, time stamp,
// dungeon path), then one line per run of frames, "<frames> <key> <key> ...", naming the game
// keys (0 to 11) held in each of those frames. '#' starts a comment; blank lines are ignored.
// A "# frame value: V" line gives the frame value of the frames after it (0 before the first).
struct CKeyText {
    static constexpr uint32_t kKeyCount = 12;

    CReplayHeader header;
    std::vector<CHeldRun> runs;
};

// Reads a key-state text. False with a one-line message naming the line ("line 4: ...") for a
// line that is not a run, a key out of range, a header value that does not fit its field.
bool parseKeyText(std::string_view text, CKeyText& out, std::string& error);

// The text of a key-state text: the five header lines, then each run in turn (keys ascending)
// and a frame value line before each run whose value differs from the run before it. The runs
// are written as given; parseKeyText of the result gives them back.
std::string formatKeyText(const CKeyText& text);

} // namespace Fenmoor::Tools::ReplayTool
