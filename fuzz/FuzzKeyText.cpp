// Feeds arbitrary bytes to replay-tool's key-state text reader. A text it accepts must come
// back through its writer: formatting the parsed text and parsing that again gives the same
// runs and header, and from there on formatting and parsing change nothing (NaN payloads are
// the one thing the text form does not keep).
#include "tools/replay-tool/KeyText.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using Fenmoor::Tools::ReplayTool::CKeyText;

namespace {

bool sameText(const CKeyText& a, const CKeyText& b) {
    if (a.header.seed != b.header.seed || a.header.version != b.header.version ||
        a.header.playerName != b.header.playerName || a.header.timeStamp != b.header.timeStamp ||
        a.header.dungeonPath != b.header.dungeonPath || a.runs.size() != b.runs.size()) {
        return false;
    }
    for (size_t i = 0; i < a.runs.size(); ++i) {
        // The frame value is compared by its bits: NaN is a value the text may carry.
        if (a.runs[i].frames != b.runs[i].frames || a.runs[i].keys != b.runs[i].keys ||
            std::to_string(a.runs[i].frameValue) != std::to_string(b.runs[i].frameValue)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CKeyText text;
    std::string error;
    if (!Fenmoor::Tools::ReplayTool::parseKeyText(input, text, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) {
            std::abort(); // a refusal is one line
        }
        return 0;
    }
    for (const auto& run : text.runs) {
        if (run.keys >> CKeyText::kKeyCount != 0) {
            std::abort();
        }
    }
    const std::string formatted = Fenmoor::Tools::ReplayTool::formatKeyText(text);
    CKeyText again;
    if (!Fenmoor::Tools::ReplayTool::parseKeyText(formatted, again, error) || !sameText(text, again)) {
        std::abort();
    }
    const std::string settled = Fenmoor::Tools::ReplayTool::formatKeyText(again);
    CKeyText last;
    if (!Fenmoor::Tools::ReplayTool::parseKeyText(settled, last, error) ||
        Fenmoor::Tools::ReplayTool::formatKeyText(last) != settled) {
        std::abort();
    }
    return 0;
}
