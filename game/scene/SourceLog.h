#pragma once

#include "engine/serialization/FixedText.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace Fenmoor::Scene {

// One line of the replay summary's "sourcelog.txt": the replay's identifier, its file
// extension and a free text kept for the summary, each cut to its field.
struct CSourceLogEntry {
    Tavrin::Serialization::FixedText<4> id;        // at most 3 units
    Tavrin::Serialization::FixedText<4> extension; // at most 3 units
    Tavrin::Serialization::FixedText<256> source;  // at most 255 units
    // The extension field was exactly "rpl" before it was cut ("rplx" is not a replay).
    bool replay = false;
};

// The longest line the log may hold, its line end not counted; a longer line ends the reading.
constexpr size_t kMaxSourceLogLine = 1023;

// Splits a line (without its line end) at tabs: a run of tabs is one separator and tabs before
// the first field are skipped; the third field ends at the next tab. Empty for a line with
// fewer than three fields or one that is not UTF-8.
std::optional<CSourceLogEntry> parseSourceLogLine(std::string_view line);

// Every entry of the log's text in order. Lines end with LF or CR LF; a line that cannot be
// parsed is skipped, and the first line longer than kMaxSourceLogLine ends the reading.
std::vector<CSourceLogEntry> parseSourceLog(std::string_view text);

} // namespace Fenmoor::Scene
