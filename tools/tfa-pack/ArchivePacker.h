#pragma once

#include "engine/archive/ArchiveFormat.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace Tavrin::Tools {

struct PackOptions {
    bool scramble = true;
    uint8_t key = FileArchiver::kGameArchiveKey;
    // Wildcard patterns ('*' any run of characters, '?' one) matched against stored names,
    // without regard to ASCII case; slashes in a pattern count as backslashes.
    std::vector<std::string> residentPatterns;
    // Extra files from elsewhere: the name inside the archive (slashes allowed) and the file.
    std::vector<std::pair<std::string, std::filesystem::path>> extraFiles;
};

struct PackedEntry {
    std::u16string name; // as stored: backslashes, ".lua" sources with ".lcd" appended
    std::filesystem::path source;
    uint64_t size = 0;
    bool resident = false;
};

// The stored name of a file: backslash separators; a Lua source gets ".lcd" appended.
std::u16string storedName(const std::string& relativePath);

// Collects the entries of a folder tree (files and folders whose names start with a dot are
// left out) plus the extra files, sorted by name. Errors (bad or duplicate names, too many
// entries) go to `error` and give false.
bool collectEntries(const std::filesystem::path& folder, const PackOptions& options,
                    std::vector<PackedEntry>& entries, std::string& error);

// Writes the archive (through a temporary file, renamed at the end so a failed run leaves no
// half archive). An empty `folder` packs only the extra files; a folder that does not exist
// is an error.
bool packFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                const PackOptions& options, std::string& error);

// Prints one line per entry: size, 'R' for resident or '-', name.
bool listArchive(const std::filesystem::path& archive, uint8_t key, std::ostream& out, std::string& error);

// Writes every entry below the folder; "\" becomes a folder separator and ".lua.lcd" becomes
// ".lua" again. Names that would leave the folder (absolute, drive, "..") are refused.
bool extractArchive(const std::filesystem::path& archive, uint8_t key, const std::filesystem::path& folder,
                    std::string& error);

} // namespace Tavrin::Tools
