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
    // Files stored under a name the game asks for as it stands, which may begin with ".."
    // folders ("../sample/x.lua"): the game finds entries by their whole name and never
    // resolves one against a folder, so such a name reaches nothing outside the archives.
    // Only these names may climb; a name taken from a folder or an extra file may not.
    std::vector<std::pair<std::string, std::filesystem::path>> namedFiles;
};

struct PackedEntry {
    std::u16string name; // as stored: backslashes, ".lua" sources with ".lcd" appended
    std::filesystem::path source;
    uint64_t size = 0;
    bool resident = false;
};

// The stored name of a file: backslash separators; a Lua source (".lua" in any case) gets
// ".lcd" appended.
std::u16string storedName(const std::string& relativePath);

// What makes a stored name unfit to be a path below a folder ("", ".", ".." or a drive as a
// component, a slash inside one); empty for a fit name. Packing and extracting refuse alike.
// With `leadingParents`, ".." folders at the start are allowed (a named file's name).
std::string entryNameProblem(const std::u16string& name, bool leadingParents = false);

// Whether a stored name is a fit name behind one or more leading ".." folders: the only
// climbing name the packer writes (for a named file).
bool isNamedAboveFolder(const std::u16string& name);

// Collects the entries of a folder tree (files and folders whose names start with a dot are
// left out, and so are `archive` and its temporary file) plus the extra files, sorted by
// name. Errors (names that are unfit, too long, the same or the same but for case, too many
// entries, an extra file that is the archive) go to `error` and give false.
bool collectEntries(const std::filesystem::path& folder, const PackOptions& options,
                    std::vector<PackedEntry>& entries, std::string& error,
                    const std::filesystem::path& archive = {});

// Writes the archive (through a temporary file, renamed at the end so a failed run leaves no
// half archive). An empty `folder` packs only the extra files; a folder that does not exist
// is an error. Errors that come from the system carry its reason.
bool packFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                const PackOptions& options, std::string& error);

// Prints one line per entry: size, 'R' for resident or '-', name.
bool listArchive(const std::filesystem::path& archive, uint8_t key, std::ostream& out, std::string& error);

// Writes every entry below the folder (created also for an empty archive); "\" becomes a
// folder separator and ".lua.lcd" (in any case) becomes ".lua" again. Entries stored by name
// above the folder (leading ".." folders, as named files are) have no place in it: they are
// left out and their names added to `leftOut`. Any other name that would leave the folder
// (absolute, drive, ".." further in) is refused before anything is written. An archive that
// mounts only with another key is reported as such, apart from a damaged one.
bool extractArchive(const std::filesystem::path& archive, uint8_t key, const std::filesystem::path& folder,
                    std::string& error, std::vector<std::u16string>* leftOut = nullptr);

} // namespace Tavrin::Tools
