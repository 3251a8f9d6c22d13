/*
 * Reads and rewrites settings files made of [section] headers and key=value lines. For reading,
 * the text is size-checked, loaded, widened to UTF-16 and split into lines, which parse() stores
 * under lower-cased names; find() folds its arguments the same way. The free getProfile functions
 * load and parse the file again on each call, while a ProfileFile can serve many lookups. Writing
 * bypasses the map and edits the list of lines, so comments, blank lines and order survive, then
 * replaces the file through a temporary one.
 */
#include "platform/Profile.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

namespace Tavrin::Platform {

namespace {

// Folds only A to Z, exactly as folded() does. The two must stay in step, or writing would look
// for a different key than reading finds.
bool equalsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y + 32);
        if (x != y) {
            return false;
        }
    }
    return true;
}

// The result is a view into the caller's text and lives no longer than that text does.
std::u16string_view trim(std::u16string_view s) {
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The size of a file that exists, or nullopt when it cannot be told (missing, not a file).
std::optional<uintmax_t> fileSize(const std::string& path) {
    // The error_code overload reports a missing file or a directory through `error` instead of
    // throwing.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return error ? std::nullopt : std::optional<uintmax_t>(size);
}

// False (with a line on stderr) for a file larger than a profile may be: such a file is never
// read, so a huge or endless one costs neither time nor memory.
bool withinLimit(const std::string& path) {
    const std::optional<uintmax_t> size = fileSize(path);
    // A size that cannot be told passes here; the count kept in readText still enforces the limit.
    if (size && *size > kMaxProfileFileSize) {
        std::fprintf(stderr, "tavrin: %s: %ju bytes, more than the %zu a settings file may have; not read\n",
                     path.c_str(), *size, kMaxProfileFileSize);
        return false;
    }
    return true;
}

// The whole file when it can be read and is within the limit; nullopt otherwise. Read in blocks
// and stopped at the limit, so a file that grows while it is read is refused too.
std::optional<std::string> readText(const std::string& path) {
    if (!withinLimit(path)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A file that cannot be opened counts as empty text, not as a failure: readers then get
        // their defaults, and writeProfileString can create a file that is missing.
        return std::string();
    }
    std::string text;
    char block[16384];
    // The last, partial block makes read() fail yet still delivers bytes, which gcount() reveals.
    // 20000 bytes arrive as 16384 and then 3616; without the second test the tail would be lost.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, static_cast<size_t>(in.gcount()));
        if (text.size() > kMaxProfileFileSize) {
            std::fprintf(stderr, "tavrin: %s: more than the %zu bytes a settings file may have; not read\n",
                         path.c_str(), kMaxProfileFileSize);
            return std::nullopt;
        }
    }
    return text;
}

// The lines of the text (UTF-8, BOM skipped) as wide text, without their line ends.
template <typename OnLine> void forEachLine(std::string_view text, OnLine onLine) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    // The views passed to onLine point into this local string, so a callback has to copy whatever
    // it keeps.
    const std::u16string wide = utf8ToUtf16Lenient(text);
    const std::u16string_view all(wide);
    size_t start = 0;
    // A line end at the very end of the text adds no empty line: "a\nb\n" gives two lines, as does
    // "a\nb". Empty lines in between are passed on.
    while (start < all.size()) {
        size_t end = all.find(u'\n', start);
        if (end == std::u16string_view::npos) {
            end = all.size();
        }
        std::u16string_view line = all.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') {
            line.remove_suffix(1);
        }
        onLine(line);
        start = end + 1;
    }
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The file's lines; nullopt for a file that is too large to read. `hadBom` tells whether the
// file began with a byte order mark, which a rewrite keeps: dropping it would turn a second one
// at the start of the first line into the file's mark, and that line into another line.
std::optional<std::vector<std::u16string>> readLines(const std::string& path, bool& hadBom) {
    const std::optional<std::string> text = readText(path);
    if (!text) {
        return std::nullopt;
    }
    // compare() clips the range to the text, so a file shorter than the mark simply gives false.
    hadBom = text->compare(0, kUtf8Bom.size(), kUtf8Bom) == 0;
    std::vector<std::u16string> lines;
    forEachLine(*text, [&](std::u16string_view line) { lines.emplace_back(line); });
    return lines;
}

std::u16string folded(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c + 32);
        }
    }
    return out;
}

// The section name of a "[name]" line, or false.
bool sectionOf(std::u16string_view line, std::u16string_view& name) {
    line = trim(line);
    if (line.size() < 2 || line.front() != u'[') {
        return false;
    }
    size_t close = line.find(u']');
    if (close == std::u16string_view::npos) {
        return false;
    }
    // Anything after the bracket is ignored: "[ Audio ] x" names the section "Audio". "[]" is
    // accepted as well, with an empty name.
    name = trim(line.substr(1, close - 1));
    return true;
}

bool keyOf(std::u16string_view line, std::u16string_view& key, std::u16string_view& value) {
    // Only the first equals sign splits, so "a=b=c" has the key "a" and the value "b=c". A
    // semicolon marks a comment only at the start of the key; inside a value it is kept.
    size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos) {
        return false;
    }
    key = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
    return !key.empty() && key.front() != u';';
}

// Takes the leading number and ignores the rest: "12px" gives 12, "-0x10" gives -16, and text
// without a number gives 0.
int32_t parseInt(std::u16string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Unsigned, so too many digits wrap modulo 2^32 instead of overflowing a signed integer:
    // "4294967295" comes out as -1.
    uint32_t value = 0;
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        for (i += 2; i < text.size(); ++i) {
            char16_t c = text[i];
            uint32_t digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                break;
            value = value * 16 + digit;
        }
    } else {
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            value = value * 10 + static_cast<uint32_t>(text[i] - u'0');
        }
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
}

} // namespace

ProfileFile ProfileFile::read(const std::string& path) {
    const std::optional<std::string> text = readText(path);
    // A file over the limit yields an empty profile, so each lookup returns its default, as for a
    // missing file.
    return text ? parse(*text) : ProfileFile();
}

ProfileFile ProfileFile::parse(std::string_view text) {
    ProfileFile profile;
    std::map<std::u16string, std::u16string, std::less<>>* section = nullptr; // null before any section
    forEachLine(text, [&](std::u16string_view line) {
        std::u16string_view name;
        if (sectionOf(line, name)) {
            // A section that appears again continues the earlier one. With x=1 under [A] and x=2
            // under a later [a], x stays 1.
            section = &profile.m_sections[folded(name)];
            return;
        }
        std::u16string_view key, value;
        if (section == nullptr || !keyOf(line, key, value)) {
            return;
        }
        // Runs after keyOf has trimmed the value, so quotes are how a value keeps its outer
        // blanks. One matching pair is removed; a lone quote or a mismatched pair stays as text.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        section->try_emplace(folded(key), value); // the first of a repeated key wins
    });
    return profile;
}

// The pointer refers to the string held in this profile and must not outlive it.
const std::u16string* ProfileFile::find(std::u16string_view section, std::u16string_view key) const {
    auto s = m_sections.find(folded(section));
    if (s == m_sections.end()) {
        return nullptr;
    }
    auto k = s->second.find(folded(key));
    return k == s->second.end() ? nullptr : &k->second;
}

int32_t ProfileFile::getInt(std::u16string_view section, std::u16string_view key,
                            int32_t defaultValue) const {
    const std::u16string* value = find(section, key);
    // The default stands in only for a missing key. A key with an empty or non-numeric value gives
    // 0.
    return value ? parseInt(*value) : defaultValue;
}

std::u16string ProfileFile::getString(std::u16string_view section, std::u16string_view key,
                                      std::u16string_view defaultValue) const {
    const std::u16string* value = find(section, key);
    return value ? *value : std::u16string(trim(defaultValue));
}

size_t ProfileFile::getString(std::u16string_view section, std::u16string_view key,
                              std::u16string_view defaultValue, std::u16string& out,
                              size_t bufferChars) const {
    // Besides giving an empty result, this keeps bufferChars - 1 below from wrapping round to a
    // huge length.
    if (bufferChars == 0) {
        out.clear();
        return 0;
    }
    const std::u16string* value = find(section, key);
    const std::u16string_view text = value ? std::u16string_view(*value) : trim(defaultValue);
    // One place is set aside as for a terminator: with bufferChars 4, "abcdef" becomes "abc" and 3
    // is returned.
    out.assign(text.substr(0, std::min(text.size(), bufferChars - 1)));
    return out.size();
}

int32_t getProfileInt(const std::string& path, std::u16string_view section, std::u16string_view key,
                      int32_t defaultValue) {
    return ProfileFile::read(path).getInt(section, key, defaultValue);
}

size_t getProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                        std::u16string_view defaultValue, std::u16string& out, size_t bufferChars) {
    return ProfileFile::read(path).getString(section, key, defaultValue, out, bufferChars);
}

bool writeProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                        std::u16string_view value) {
    // A file too large to read is left as it is rather than replaced by the one new key.
    bool hadBom = false;
    std::optional<std::vector<std::u16string>> read = readLines(path, hadBom);
    if (!read) {
        return false;
    }
    std::vector<std::u16string>& lines = *read;
    const std::u16string entry = std::u16string(key) + u"=" + std::u16string(value);
    bool inSection = false;
    bool done = false;
    // Where a new key would go: npos while the section has not been found, otherwise the index
    // just past its last non-blank line.
    size_t sectionEnd = std::u16string::npos;
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::u16string_view name;
        if (sectionOf(lines[i], name)) {
            if (inSection) {
                // Only the first matching section is searched. If the key is in a later repeat of
                // it, the entry added here still wins, because parse() keeps the first value.
                break;
            }
            inSection = equalsNoCase(name, section);
            if (inSection) {
                sectionEnd = i + 1;
            }
            continue;
        }
        std::u16string_view k, v;
        if (inSection) {
            if (keyOf(lines[i], k, v) && equalsNoCase(k, key)) {
                lines[i] = entry;
                done = true;
            } else if (!trim(lines[i]).empty()) {
                // Blank lines do not move the position, so a new key lands before the gap that
                // separates sections. For "[A]", "x=1", "", "[B]" it is inserted at index 2.
                sectionEnd = i + 1;
            }
        }
    }
    if (!done) {
        if (sectionEnd == std::u16string::npos) {
            lines.push_back(u"[" + std::u16string(section) + u"]");
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
        }
    }
    std::string text(hadBom ? kUtf8Bom : std::string_view());
    for (const auto& line : lines) {
        text += utf16ToUtf8Lenient(line);
        // Each line is written with CR LF, whatever line ends the file had before.
        text += "\r\n";
    }
    // Placed beside the target so the rename stays within one directory. Until it succeeds the old
    // file is untouched, and the failure paths remove the temporary one.
    const std::string temp = path + ".tmp";
    {
        // The inner block ends the stream's life, which flushes and closes it before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size()))) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace Tavrin::Platform
