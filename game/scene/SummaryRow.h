#pragma once

#include <cstdint>
#include <string>

namespace Fenmoor::Replay {
class CReplayInfo;
}

namespace Fenmoor::Scene {

struct CSourceLogEntry;

// One line of the replay summary's "result.csv", in the order of its columns.
struct CSummaryRow {
    std::u16string playerName;  // the replay's player
    std::u16string source;      // the source log's free text
    int32_t score = 0;          // of the replay's result record
    int32_t elapsedSeconds = 0; // cut toward zero
    int32_t frameCount = 0;
    int32_t cleared = 0; // 0 or 1
    std::u16string lastFloorName;
    int32_t timeStamp = 0;   // seconds since 1970, low 32 bits as a signed value
    std::u16string fileName; // "up" + identifier + ".rpl"
    std::u16string version;  // the replay's version text
};

// The row of a loaded replay and the source line that named it.
CSummaryRow makeSummaryRow(const Replay::CReplayInfo& replay, const CSourceLogEntry& entry,
                           const std::u16string& fileName);

// The row as one line of the file: every value in double quotes with a quote inside doubled, a
// comma after each of the ten values, CR LF at the end; texts in UTF-8.
std::string formatSummaryRow(const CSummaryRow& row);

} // namespace Fenmoor::Scene
