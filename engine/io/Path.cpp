/*
 * Cuts, joins and normalises path strings for the program's backslash form. getFullPath appends a
 * relative path to the start-up directory, going up through getParentDirectory for each leading
 * "..\", and ends in toBackslashPath. Title and extension are both cut from what getFileName
 * returns, so a dot in a directory name cannot count. Nothing is kept between calls.
 */
#include "engine/io/Path.h"

#include "engine/thread/TavrinManager.h"
#include "platform/File.h"

#include <algorithm>
#include <filesystem>

namespace Tavrin::IO {

namespace {
bool isSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// Looks at the first three characters alone, so "C:\a" passes as well as "C:\"; a caller that
// means the bare root must also check the length.
bool isDriveRoot(const std::u16string& path) {
    return path.size() >= 3 && path[1] == u':' && isSeparator(path[2]);
}

// Index of the last separator before the final character, or npos.
size_t lastInnerSeparator(const std::u16string& path) {
    if (path.size() < 2) {
        return std::u16string::npos;
    }
    // Starting one before the last character leaves out a trailing separator: "dir\sub\" gives 3,
    // not 7.
    for (size_t i = path.size() - 1; i-- > 0;) {
        if (isSeparator(path[i])) {
            return i;
        }
    }
    return std::u16string::npos;
}

bool startsWith(const std::u16string& text, size_t offset, std::u16string_view prefix) {
    // The offset must not exceed the text's size, or the unsigned subtraction wraps; getFullPath's
    // loop condition ensures that.
    return text.size() - offset >= prefix.size() && text.compare(offset, prefix.size(), prefix) == 0;
}
} // namespace

std::u16string getStartupDirectory() {
    const std::u16string& recorded = TvTavrinManager::getCurrentDirectoryW();
    if (!recorded.empty()) {
        // "\home\u" (one leading separator) is how this system's absolute directories look in
        // the program's form, but getFullPath would take a path beginning so as relative again.
        // The doubled form names the same directory and keeps full paths absolute.
        if (isSeparator(recorded[0]) && (recorded.size() < 2 || !isSeparator(recorded[1]))) {
            return u'\\' + recorded;
        }
        return recorded;
    }
    std::error_code error;
    return Platform::toProgramPath(std::filesystem::current_path(error).string());
}

std::u16string getFullPath(const std::u16string& path) {
    if (path.size() < 4) {
        return {};
    }
    std::u16string result;
    const bool absolute = (isSeparator(path[0]) && path[1] == path[0]) || path[1] == u':';
    if (absolute) {
        result = path;
    } else {
        std::u16string base = getStartupDirectory() + u'\\';
        size_t start = 0;
        // With "C:\a\b" as start-up directory, "..\x.png" turns the base "C:\a\b\" into "C:\a\"
        // and gives "C:\a\x.png". The first real name ends the loop, so a later "..\" stays in the
        // result.
        while (start < path.size()) {
            if (startsWith(path, start, u"..") && path.size() > start + 2 && isSeparator(path[start + 2])) {
                base = getParentDirectory(base) + u'\\';
                start += 3;
            } else if (path[start] == u'.' && path.size() > start + 1 && isSeparator(path[start + 1])) {
                start += 2;
            } else if (isSeparator(path[start])) {
                start += 1;
            } else {
                break;
            }
        }
        result = base + path.substr(start);
    }
    return toBackslashPath(result);
}

std::u16string getParentDirectory(const std::u16string& path) {
    const auto separators = std::count_if(path.begin(), path.end(), isSeparator);
    // "C:\a\b" has two separators and is cut at the last, giving "C:\a"; "C:\a" has one and
    // reaches the drive branch, which keeps the root's backslash.
    if (separators >= 2) {
        for (size_t i = path.size() - 1; i-- > 1;) {
            if (isSeparator(path[i])) {
                return i >= 2 ? path.substr(0, i) : std::u16string();
            }
        }
        return {};
    }
    if (isDriveRoot(path)) {
        return path.substr(0, 3);
    }
    return path;
}

std::u16string getFileName(const std::u16string& path) {
    if (path.size() < 3) {
        return {};
    }
    // Without this case the root's backslash would be dropped below as a trailing one, leaving
    // "C:".
    if (path.size() == 3 && isDriveRoot(path)) {
        return path;
    }
    const size_t separator = lastInnerSeparator(path);
    std::u16string name = separator == std::u16string::npos ? path : path.substr(separator + 1);
    if (!name.empty() && isSeparator(name.back())) {
        name.pop_back();
    }
    return name;
}

std::u16string getFileTitle(const std::u16string& path) {
    std::u16string name = getFileName(path);
    const size_t dot = name.rfind(u'.');
    return dot == std::u16string::npos ? name : name.substr(0, dot);
}

std::u16string getFileExtension(const std::u16string& path) {
    std::u16string name = getFileName(path);
    // The last dot decides: "a.tar.gz" gives ".gz", and ".png" is all extension with an empty
    // title.
    const size_t dot = name.rfind(u'.');
    return dot == std::u16string::npos ? std::u16string() : name.substr(dot);
}

std::u16string getDirectoryName(const std::u16string& path) {
    if (path.size() < 3) {
        return {};
    }
    const size_t separator = lastInnerSeparator(path);
    if (separator == std::u16string::npos) {
        return {};
    }
    // A separator at index 2 is kept so that a drive root stays "C:\"; elsewhere it is cut, and
    // "C:\dir\a.png" gives "C:\dir".
    return separator == 2 ? path.substr(0, 3) : path.substr(0, separator);
}

std::u16string toBackslashPath(const std::u16string& path) {
    std::u16string result = path;
    std::replace(result.begin(), result.end(), u'/', u'\\');
    return result;
}

} // namespace Tavrin::IO
