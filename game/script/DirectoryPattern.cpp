/*
 * Matches names against wildcard patterns and lists the folder entries that fit.
 * listMatchingEntries refuses a pattern that could lead outside the working directory, splits the
 * rest at separators, lists the folder they name, and passes each entry name to matchesWildcard.
 */
#include "game/script/DirectoryPattern.h"

#include "platform/File.h"

namespace Fenmoor {

namespace {

char16_t foldCase(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool isSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

} // namespace

bool matchesWildcard(std::u16string_view pattern, std::u16string_view name) {
    // Greedy matching with one back-track point for the last '*'.
    size_t p = 0, n = 0, star = std::u16string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || foldCase(pattern[p]) == foldCase(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (star != std::u16string_view::npos) {
            // A mismatch lets the last '*' take one more unit and retries from there. With "*ab"
            // and "aab", 'b' fails at index 1, so p returns to 1, n becomes 1, and "ab" then
            // matches.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left once the name is used up match the empty run.
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

std::vector<std::u16string> listMatchingEntries(std::u16string_view pattern) {
    std::vector<std::u16string> names;
    if (pattern.empty() || isSeparator(pattern[0]) || (pattern.size() >= 2 && pattern[1] == u':')) {
        return names;
    }
    std::vector<std::u16string_view> components;
    size_t start = 0;
    // Running to i == size pushes the last component too, so back() has an element; "Save\" ends
    // in an empty one.
    for (size_t i = 0; i <= pattern.size(); ++i) {
        if (i == pattern.size() || isSeparator(pattern[i])) {
            components.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    for (std::u16string_view component : components) {
        if (component == u"..") {
            return names;
        }
    }
    const std::u16string_view filePattern = components.back();
    std::u16string folder = u".";
    for (size_t i = 0; i + 1 < components.size(); ++i) {
        // Skipping empty components makes doubled separators count as one.
        if (!components[i].empty()) {
            folder += u'\\';
            folder += components[i];
        }
    }
    const auto entries = Tavrin::Platform::listDirectory(folder);
    if (!entries) {
        return names;
    }
    for (const auto& entry : *entries) {
        if (matchesWildcard(filePattern, entry.name)) {
            names.push_back(entry.name);
        }
    }
    return names;
}

} // namespace Fenmoor
