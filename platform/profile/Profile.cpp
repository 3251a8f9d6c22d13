#include "platform/Profile.h"

#include "platform/Unicode.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace Tavrin::Platform {

namespace {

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

std::u16string_view trim(std::u16string_view s) {
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::vector<std::u16string> readLines(const std::string& path, bool& exists) {
    std::ifstream in(path, std::ios::binary);
    exists = static_cast<bool>(in);
    std::vector<std::u16string> lines;
    if (!in) {
        return lines;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
    }
    std::u16string wide = utf8ToUtf16Lenient(text);
    size_t start = 0;
    while (start <= wide.size()) {
        size_t end = wide.find(u'\n', start);
        if (end == std::u16string::npos) {
            if (start < wide.size()) {
                lines.push_back(wide.substr(start));
            }
            break;
        }
        std::u16string line = wide.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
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
    name = trim(line.substr(1, close - 1));
    return true;
}

bool keyOf(std::u16string_view line, std::u16string_view& key, std::u16string_view& value) {
    size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos) {
        return false;
    }
    key = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
    return !key.empty() && key.front() != u';';
}

bool findValue(const std::string& path, std::u16string_view section, std::u16string_view key,
               std::u16string& value) {
    bool exists = false;
    auto lines = readLines(path, exists);
    bool inSection = false;
    for (const auto& line : lines) {
        std::u16string_view name;
        if (sectionOf(line, name)) {
            inSection = equalsNoCase(name, section);
            continue;
        }
        std::u16string_view k, v;
        if (inSection && keyOf(line, k, v) && equalsNoCase(k, key)) {
            if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
                v = v.substr(1, v.size() - 2);
            }
            value.assign(v);
            return true;
        }
    }
    return false;
}

} // namespace

int32_t getProfileInt(const std::string& path, std::u16string_view section, std::u16string_view key,
                      int32_t defaultValue) {
    std::u16string text;
    if (!findValue(path, section, key, text)) {
        return defaultValue;
    }
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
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

size_t getProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                        std::u16string_view defaultValue, std::u16string& out, size_t bufferChars) {
    std::u16string text;
    if (!findValue(path, section, key, text)) {
        text.assign(trim(defaultValue));
    }
    if (bufferChars == 0) {
        out.clear();
        return 0;
    }
    if (text.size() > bufferChars - 1) {
        text.resize(bufferChars - 1);
    }
    out = std::move(text);
    return out.size();
}

bool writeProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                        std::u16string_view value) {
    bool exists = false;
    auto lines = readLines(path, exists);
    const std::u16string entry = std::u16string(key) + u"=" + std::u16string(value);
    bool inSection = false;
    bool done = false;
    size_t sectionEnd = std::u16string::npos;
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::u16string_view name;
        if (sectionOf(lines[i], name)) {
            if (inSection) {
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
    std::string text;
    for (const auto& line : lines) {
        text += utf16ToUtf8Lenient(line);
        text += "\r\n";
    }
    const std::string temp = path + ".tmp";
    {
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
