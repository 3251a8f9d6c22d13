/*
 * Converts key-state text to a CKeyText and back. parseKeyText goes line by line: '#' lines may
 * set a header field or the current frame value, and other lines become runs that take the frame
 * value in force at that point. formatKeyText writes the same shape from the same key names. The
 * helpers for times, floats and escaped text form writer and reader pairs, so a change to one
 * side's form needs the same change on the other. Helpers report errors without a position;
 * parseKeyText puts the line number in front.
 */
#include "tools/replay-tool/KeyText.h"

#include "platform/Unicode.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

namespace Fenmoor::Tools::ReplayTool {

namespace {

constexpr std::string_view kSeed = "seed";
constexpr std::string_view kVersion = "version";
constexpr std::string_view kPlayerName = "player name";
constexpr std::string_view kTimeStamp = "time stamp";
constexpr std::string_view kDungeonPath = "dungeon path";
constexpr std::string_view kFrameValue = "frame value";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Takes only text that is digits from end to end: from_chars accepts neither a sign nor leading
// space here, and the end check refuses a tail. So "12x", "+3" and "" give nothing, and neither
// does 4294967296, which overflows 32 bits.
std::optional<uint32_t> parseNumber(std::string_view text) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Nine significant digits give every float back exactly.
std::string formatFloat(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

std::optional<float> parseFloat(std::string_view text) {
    // Needed because strtof on an empty string stops where it began, which is also the end, so the
    // check below would pass it as 0.
    if (text.empty()) {
        return std::nullopt;
    }
    // strtof reads up to a terminating zero, which a string_view need not have.
    const std::string copy(text);
    char* end = nullptr;
    const float value = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

// Compares bits rather than values: 0.0 and -0.0 count as different and get a line of their own,
// while a NaN matches an identical NaN and starts no new line.
bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// "YYYY-MM-DD hh:mm:ss" in UTC, the only form read back.
std::string formatTimeStamp(uint32_t seconds) {
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
    return buffer;
}

std::optional<uint32_t> parseTimeStamp(std::string_view text) {
    static constexpr std::string_view kShape = "0000-00-00 00:00:00";
    if (text.size() != kShape.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A '0' in the shape stands for any digit; the dashes, the space and the colons must match
        // as they are.
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) {
            return std::nullopt;
        }
    }
    // After the shape check each field is two or four digits, so parseNumber always returns a
    // value and the dereference holds.
    const auto field = [&](size_t at, size_t length) {
        return static_cast<int>(*parseNumber(text.substr(at, length)));
    };
    std::tm parts{};
    // tm counts years from 1900 and months from 0: "2024-03-05" gives 124, 2 and 5.
    parts.tm_year = field(0, 4) - 1900;
    parts.tm_mon = field(5, 2) - 1;
    parts.tm_mday = field(8, 2);
    parts.tm_hour = field(11, 2);
    parts.tm_min = field(14, 2);
    parts.tm_sec = field(17, 2);
    // timegm rewrites its argument, so the fields as typed are kept for comparison. "2023-02-31"
    // goes in as month 1, day 31 and comes out as month 2, day 3, which no longer matches. The
    // largest time that fits 32 bits is 2106-02-07 06:28:15.
    const std::tm given = parts;
    const std::time_t seconds = timegm(&parts);
    // timegm carries day 31 of a short month into the next one; such a date is refused.
    if (seconds < 0 || static_cast<uint64_t>(seconds) > UINT32_MAX || parts.tm_year != given.tm_year ||
        parts.tm_mon != given.tm_mon || parts.tm_mday != given.tm_mday || parts.tm_hour != given.tm_hour ||
        parts.tm_min != given.tm_min || parts.tm_sec != given.tm_sec) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(seconds);
}

// A header text as one line of UTF-8: '\' is written "\\", and control characters, halves of
// surrogate pairs that have no other half and a final space (which the reader would trim) as
// "\uXXXX", so no value can break its line and every value reads back as it was.
std::string escapeText(std::u16string_view text) {
    std::string out;
    // Units that need no escape gather here and are converted together. Each escape flushes them
    // first, and so does the end, which keeps the output in the order of the input.
    std::u16string plain;
    const auto flush = [&] {
        std::string utf8;
        Tavrin::Platform::utf16ToUtf8(plain, utf8);
        out += utf8;
        plain.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            plain += c;
            plain += text[++i];
        } else if (c == u'\\') {
            flush();
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F || high || low || (c == u' ' && i + 1 == text.size())) {
            flush();
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        } else {
            plain += c;
        }
    }
    flush();
    return out;
}

// Alternates between a plain stretch, decoded from UTF-8, and one escape, until the text is used
// up. An escaped unit is appended without a check for its other half, which is how lone surrogates
// survive the round trip.
bool unescapeText(std::string_view text, std::u16string& out, std::string& error) {
    out.clear();
    while (!text.empty()) {
        const size_t slash = text.find('\\');
        std::u16string plain;
        if (!Tavrin::Platform::utf8ToUtf16(text.substr(0, slash), plain)) {
            error = "the text is not UTF-8";
            return false;
        }
        out += plain;
        if (slash == std::string_view::npos) {
            break;
        }
        text.remove_prefix(slash);
        if (text.size() >= 2 && text[1] == '\\') {
            out += u'\\';
            text.remove_prefix(2);
            continue;
        }
        unsigned unit = 0;
        if (text.size() < 6 || text[1] != 'u' ||
            std::from_chars(text.data() + 2, text.data() + 6, unit, 16).ptr != text.data() + 6) {
            error = "a '\\' starts neither \"\\\\\" nor \"\\uXXXX\"";
            return false;
        }
        out += static_cast<char16_t>(unit);
        text.remove_prefix(6);
    }
    if (out.find(u'\0') != std::u16string::npos) {
        error = "a text cannot hold U+0000, where the replay's text would end";
        return false;
    }
    return true;
}

// One "# key: value" line of the header; false with a message when its value is bad.
bool readHeaderValue(std::string_view key, std::string_view value, CReplayHeader& header,
                     std::string& error) {
    if (key == kSeed) {
        const std::optional<uint32_t> seed = parseNumber(value);
        if (!seed) {
            error = "the seed is not a number from 0 to 4294967295";
            return false;
        }
        header.seed = *seed;
        return true;
    }
    if (key == kTimeStamp) {
        const std::optional<uint32_t> seconds = parseTimeStamp(value);
        if (!seconds) {
            error = "the time stamp is not a UTC time \"YYYY-MM-DD hh:mm:ss\" from 1970 to 2106";
            return false;
        }
        header.timeStamp = *seconds;
        return true;
    }
    // The caller passes only keys from its header list, so a key that is none of the four named in
    // this function is the dungeon path. A new header key needs its own case here.
    std::u16string* text = key == kVersion      ? &header.version
                           : key == kPlayerName ? &header.playerName
                                                : &header.dungeonPath;
    if (!unescapeText(value, *text, error)) {
        error = std::string(key) + ": " + error;
        return false;
    }
    return true;
}

// The key of a "# key: value" comment and its value (one space after the colon dropped); none
// for a comment of another shape.
std::optional<std::pair<std::string_view, std::string_view>> splitComment(std::string_view line) {
    std::string_view body = line.substr(1);
    while (!body.empty() && body.front() == ' ') {
        body.remove_prefix(1);
    }
    // The first colon splits, so those inside a value such as "12:30:00" stay in it.
    const size_t colon = body.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = body.substr(colon + 1);
    // The writer puts exactly one space here; a further one belongs to the value. "# player name:
    // A" with two spaces gives " A", and a seed written that way is refused.
    if (!value.empty() && value.front() == ' ') {
        value.remove_prefix(1);
    }
    return std::pair{body.substr(0, colon), value};
}

// The text in double quotes, built by appending: a literal put in front of a string makes GCC
// warn of an overlap that cannot happen (-Wrestrict).
std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

// Splits a line into words; the first is the frame count and the others are keys. "5 0 7" gives 5
// frames and keys 1 | 128 = 129. The line must hold at least one word, since front() is taken
// unchecked; the caller ensures this by skipping blank and '#' lines.
bool parseRun(std::string_view line, CHeldRun& run, std::string& error) {
    std::vector<std::string_view> words;
    while (true) {
        line = trim(line);
        if (line.empty()) {
            break;
        }
        size_t end = 0;
        while (end < line.size() && !isSpace(line[end])) {
            ++end;
        }
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    const std::optional<uint32_t> frames = parseNumber(words.front());
    if (!frames || *frames == 0) {
        error = quoted(words.front()) + " is not a frame count from 1 to 4294967295";
        return false;
    }
    run.frames = *frames;
    run.keys = 0;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::optional<uint32_t> key = parseNumber(words[i]);
        if (!key || *key >= CKeyText::kKeyCount) {
            error = quoted(words[i]) + " is not a game key from 0 to 11";
            return false;
        }
        // The range check above comes first, so the shift is at most 11.
        if ((run.keys >> *key) & 1u) {
            error = "key " + std::to_string(*key) + " is named twice";
            return false;
        }
        run.keys |= 1u << *key;
    }
    return true;
}

} // namespace

bool parseKeyText(std::string_view text, CKeyText& out, std::string& error) {
    // Drops whatever the caller's object held. After a failure it keeps what was read before the
    // bad line.
    out = CKeyText{};
    // given[i] belongs to kHeaderKeys[i], so both arrays must keep the same length.
    std::array<bool, 5> given{};
    constexpr std::array<std::string_view, 5> kHeaderKeys = {kSeed, kVersion, kPlayerName, kTimeStamp,
                                                             kDungeonPath};
    float frameValue = 0.0f;
    size_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline uses up the rest; npos + 1 would wrap to 0, remove nothing
        // and loop forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const auto fail = [&](const std::string& message) {
            error = "line " + std::to_string(number) + ": " + message;
            return false;
        };
        const std::string_view trimmed = trim(line);
        if (trimmed.empty()) {
            continue;
        }
        if (trimmed.front() == '#') {
            const auto field = splitComment(trimmed);
            if (!field) {
                continue;
            }
            const auto [key, value] = *field;
            // Handled apart from the header keys because it may come any number of times, also
            // between runs.
            if (key == kFrameValue) {
                const std::optional<float> parsed = parseFloat(trim(value));
                if (!parsed) {
                    return fail("the frame value is not a number");
                }
                frameValue = *parsed;
                continue;
            }
            // A key that matches none of these falls through and the line counts as an ordinary
            // comment.
            for (size_t i = 0; i < kHeaderKeys.size(); ++i) {
                if (key != kHeaderKeys[i]) {
                    continue;
                }
                if (!out.runs.empty()) {
                    return fail("the header line \"" + std::string(key) + "\" comes after the frames");
                }
                if (given[i]) {
                    return fail("the header line \"" + std::string(key) + "\" is given twice");
                }
                given[i] = true;
                std::string message;
                if (!readHeaderValue(key, value, out.header, message)) {
                    return fail(message);
                }
            }
            continue;
        }
        CHeldRun run;
        std::string message;
        // Cuts off a comment after the run: "3 0 # left" hands over "3 0 ". Without a '#', find
        // gives npos and the whole line is passed.
        if (!parseRun(trimmed.substr(0, trimmed.find('#')), run, message)) {
            return fail(message);
        }
        run.frameValue = frameValue;
        out.runs.push_back(run);
    }
    return true;
}

std::string formatKeyText(const CKeyText& text) {
    const CReplayHeader& header = text.header;
    std::string out;
    const auto line = [&out](std::string_view key, const std::string& value) {
        out += "# ";
        out += key;
        // An empty value gets no space after the colon, and splitComment reads it back as empty.
        out += value.empty() ? ":" : ": " + value;
        out += "\n";
    };
    line(kSeed, std::to_string(header.seed));
    line(kVersion, escapeText(header.version));
    line(kPlayerName, escapeText(header.playerName));
    line(kTimeStamp, formatTimeStamp(header.timeStamp));
    line(kDungeonPath, escapeText(header.dungeonPath));
    // Starts at 0 as the parser does, so runs at 0 need no line until the value changes. Values 0,
    // 1, 1, 0 put a line before the second and the fourth run.
    float frameValue = 0.0f;
    for (const CHeldRun& run : text.runs) {
        if (!sameFloat(run.frameValue, frameValue)) {
            frameValue = run.frameValue;
            line(kFrameValue, formatFloat(frameValue));
        }
        out += std::to_string(run.frames);
        for (uint32_t key = 0; key < CKeyText::kKeyCount; ++key) {
            if ((run.keys >> key) & 1u) {
                out += ' ';
                out += std::to_string(key);
            }
        }
        out += "\n";
    }
    return out;
}

} // namespace Fenmoor::Tools::ReplayTool
