/*
 * Condenses a loaded replay and its log entry into a row, and a row into one line of
 * comma-separated text. Each value passes through one of two helpers that add the quotes and the
 * comma, so the order of the calls in formatSummaryRow() is the order of the columns.
 */
#include "game/scene/SummaryRow.h"

#include "engine/system/Text.h"
#include "game/data/replay/ReplayInfo.h"
#include "game/scene/SourceLog.h"

#include <cmath>
#include <limits>

namespace Fenmoor::Scene {

namespace {

// Seconds as a whole number, cut toward zero. A stored record is read from a file, so a value
// that is not a number reads as 0 and one beyond the 32-bit range is held at its end.
int32_t wholeSeconds(float seconds) {
    // Tested first because a NaN fails both comparisons below and would reach the cast, whose
    // result is then undefined.
    if (std::isnan(seconds)) {
        return 0;
    }
    // A double holds both ends of the 32-bit range exactly, where a float would round 2147483647
    // up to 2147483648. -3.7 becomes -3.
    const double truncated = std::trunc(static_cast<double>(seconds));
    if (truncated >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(truncated);
}

void appendText(std::string& line, const std::u16string& text) {
    line += '"';
    for (const char c : Tavrin::Utility::narrow(text)) {
        // The text say "hi" is written as "say ""hi""", with its comma. Going byte by byte is
        // enough, since no byte of a longer UTF-8 sequence equals a quote.
        if (c == '"') {
            line += '"';
        }
        line += c;
    }
    line += "\",";
}

void appendNumber(std::string& line, int32_t value) {
    line += '"';
    line += std::to_string(value);
    line += "\",";
}

} // namespace

CSummaryRow makeSummaryRow(const Replay::CReplayInfo& replay, const CSourceLogEntry& entry,
                           const std::u16string& fileName) {
    const CResultInfo& result = replay.getResultInfo();
    CSummaryRow row;
    row.playerName = replay.getPlayerName();
    row.source = entry.source.str();
    row.score = result.score;
    row.elapsedSeconds = wholeSeconds(result.elapsedSeconds);
    row.frameCount = result.frameCount;
    row.cleared = result.cleared;
    row.lastFloorName = result.lastFloorName.str();
    row.timeStamp = static_cast<int32_t>(replay.getTimeStamp());
    row.fileName = fileName;
    row.version = replay.getVersion();
    return row;
}

std::string formatSummaryRow(const CSummaryRow& row) {
    std::string line;
    appendText(line, row.playerName);
    appendText(line, row.source);
    appendNumber(line, row.score);
    appendNumber(line, row.elapsedSeconds);
    appendNumber(line, row.frameCount);
    appendNumber(line, row.cleared);
    appendText(line, row.lastFloorName);
    appendNumber(line, row.timeStamp);
    appendText(line, row.fileName);
    appendText(line, row.version);
    line += "\r\n";
    return line;
}

} // namespace Fenmoor::Scene
