/*
 * Cuts the log's text into lines and each line into three tab-separated fields, which are
 * converted from UTF-8 and stored in an entry.
 */
#include "game/scene/SourceLog.h"

#include "engine/system/Text.h"

#include <algorithm>
#include <array>
#include <string>

namespace Fenmoor::Scene {

std::optional<CSourceLogEntry> parseSourceLogLine(std::string_view line) {
    std::array<std::string_view, 3> fields;
    size_t position = 0;
    for (std::string_view& field : fields) {
        position = line.find_first_not_of('\t', position);
        if (position == std::string_view::npos) {
            return std::nullopt;
        }
        // Without a further tab `find` gives npos, and the minimum ends the field at the end of
        // the line.
        const size_t end = std::min(line.find('\t', position), line.size());
        field = line.substr(position, end - position);
        position = end;
    }
    std::array<std::u16string, 3> wide;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!Tavrin::Utility::toWideString(fields[i], wide[i])) {
            return std::nullopt;
        }
    }
    CSourceLogEntry entry;
    entry.id.assign(wide[0]);
    entry.extension.assign(wide[1]);
    entry.source.assign(wide[2]);
    entry.replay = fields[1] == "rpl";
    return entry;
}

std::vector<CSourceLogEntry> parseSourceLog(std::string_view text) {
    std::vector<CSourceLogEntry> entries;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its LF; the rest of the text is then set empty to end the loop,
        // since npos + 1 would wrap to 0 and yield the same line again.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Measured after the CR is taken off, so 1023 bytes followed by CR LF still pass.
        if (line.size() > kMaxSourceLogLine) {
            break;
        }
        if (std::optional<CSourceLogEntry> entry = parseSourceLogLine(line)) {
            entries.push_back(*entry);
        }
    }
    return entries;
}

} // namespace Fenmoor::Scene
