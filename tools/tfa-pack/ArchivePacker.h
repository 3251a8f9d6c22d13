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
// climbing name the packer writes (for a named file, or a file below a parent escape).
bool isNamedAboveFolder(const std::u16string& name);

// The folder name that stands for a ".." folder at the start of a stored name in an extracted
// tree: "..\sample\x.lua.lcd" is extracted to "%2E%2E/sample/x.lua", which packs back as the
// same name. Only the leading folders of a path are read this way.
inline constexpr char kParentFolderEscape[] = "%2E%2E";

// The stored name of a file found below the folder being packed (a path relative to it, with
// '/'): as storedName, with each leading parent escape turned back into "..". `climbs` tells
// whether it did.
std::u16string storedNameInFolder(const std::string& relativePath, bool& climbs);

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

// Writes every entry below the folder (created also for an empty archive), so that packing the
// folder again gives the same archive: "\" becomes a folder separator, ".lua.lcd" (in any
// case) becomes ".lua" again, and the leading ".." folders of a name stored above the folder
// (as named files are) become kParentFolderEscape folders. Nothing is ever written outside the
// folder: a name that would leave it otherwise (absolute, drive, ".." further in), or that
// would not pack back to itself (a dot file, a ".lua" without ".lcd", a leading folder named
// like the escape), is refused before anything is written, and so is a file whose folder
// leads out through a link. An archive that mounts only with another key is reported as such,
// apart from a damaged one.
bool extractArchive(const std::filesystem::path& archive, uint8_t key, const std::filesystem::path& folder,
                    std::string& error);

} // namespace Tavrin::Tools
