/*
 * Packs files into one archive, lists an archive's entries and extracts them into a folder.
 * Packing collects and checks the full entry list first, lays out the index from the file sizes,
 * then copies the data into a temporary file that is renamed over the target. Listing and
 * extracting both mount the archive through the engine's reader. The two directions share their
 * name rules: extraction runs the packing rule on each path it makes, to prove that the name
 * survives the round trip. Failures come back as false with a message in error.
 */
#include "tools/tfa-pack/ArchivePacker.h"

#include "engine/archive/ArchiveName.h"
#include "engine/archive/PackedStreamReader.h"
#include "platform/File.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <system_error>

namespace Tavrin::Tools {

using namespace FileArchiver;

namespace {

// Folds A to Z only, which lie 32 below their small letters. The duplicate check in collectEntries
// uses toLowerName instead.
char16_t foldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

// Keeps only the last '*' in mind: star is its place in the pattern, mark the place in the name
// where its match ends. On a mismatch that star takes one more character and matching resumes
// behind it. With "*.lua" and "a.b.lua", the first dot fits, 'b' fails against 'l', and mark moves
// on until the second dot. A '*' also takes backslashes, so it reaches across folders.
bool wildcardMatch(std::u16string_view pattern, std::u16string_view name) {
    size_t p = 0, n = 0, star = std::u16string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || foldAscii(pattern[p]) == foldAscii(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = n;
        } else if (star != std::u16string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

std::u16string backslashed(std::u16string text) {
    std::replace(text.begin(), text.end(), u'/', u'\\');
    return text;
}

// The system's own words for an errno value.
std::string systemReason(int error) {
    return std::generic_category().message(error);
}

// The length is tested first, as a shorter text would put the start of the comparison before its
// beginning.
bool endsWithFolded(std::u16string_view text, std::u16string_view suffix) {
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char16_t a, char16_t b) { return foldAscii(a) == foldAscii(b); });
}

// A path compared by where it leads, also before it exists.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code code;
    // weakly_canonical follows links in the part of the path that exists and tidies the rest as
    // text. If it fails, the whole path is tidied as text and links stay unresolved.
    std::filesystem::path result = std::filesystem::weakly_canonical(std::filesystem::absolute(path), code);
    return code ? std::filesystem::absolute(path).lexically_normal() : result;
}

// Looks only at the first character of each part, so "." and ".." count too. Packing skips such
// paths and extraction refuses them; the two must agree.
bool hasDotComponent(const std::filesystem::path& relative) {
    for (const auto& part : relative) {
        const std::string text = part.string();
        if (!text.empty() && text[0] == '.') {
            return true;
        }
    }
    return false;
}

// The key a scrambled archive was packed with, read from its first record: the packer leaves
// the end of every name field zero, so the last byte stored there is the scrambling mask.
std::optional<uint8_t> packedKey(const std::filesystem::path& archive) {
    std::ifstream in(archive, std::ios::binary);
    uint8_t bytes[kArchiveHeaderSize + kArchiveRecordSize];
    // A file too short for a header and one record gives no key, and neither does an unscrambled
    // or empty archive.
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        return std::nullopt;
    }
    const ArchiveHeader header = decodeHeader(bytes);
    if ((header.flags & kArchiveFlagScrambled) == 0 || header.count == 0) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(bytes[sizeof bytes - 1] ^ kScrambleConstant);
}

// Mounts one archive file by this system's path with names kept as stored. A failure says
// why: the system's reason when the file cannot be opened, a wrong key when the archive
// mounts with another one, the damage otherwise.
bool mountOne(TvPackedStreamReader& reader, const std::filesystem::path& archive, uint8_t key,
              std::string& error) {
    const std::u16string path = Platform::toProgramPath(std::filesystem::absolute(archive).string());
    // Exactly one archive must be mounted, because listArchive and extractArchive take the front
    // of getArchives without a further test.
    if (reader.openArchives({path}, key, 0) == 0 && reader.getArchives().size() == 1) {
        return true;
    }
    const std::string reason = Platform::utf16ToUtf8Lenient(reader.getMountFailure());
    // The key found in the file is only a candidate, so a second reader has to open the archive
    // with it before the message blames the key.
    if (const std::optional<uint8_t> other = packedKey(archive); other && *other != key) {
        TvPackedStreamReader probe;
        if (probe.openArchives({path}, *other, 0) == 0) {
            error =
                "cannot read archive " + archive.string() + ": wrong key (it was scrambled with another one)";
            return false;
        }
    }
    // For a text of the form "cannot be opened (reason)", only the part inside the brackets is
    // kept; pop_back drops the closing one.
    if (reason.rfind("cannot be opened", 0) == 0) {
        error = "cannot read archive " + archive.string() + ": " + reason.substr(reason.find('(') + 1);
        error.pop_back();
    } else {
        error = "cannot read archive " + archive.string() + ": damaged (" + reason + ")";
    }
    return false;
}

} // namespace

// "Script/Main.lua" becomes "Script\Main.lua.lcd". The ending is tested without regard to case,
// and a name already ending in ".lcd" gets nothing added.
std::u16string storedName(const std::string& relativePath) {
    std::u16string name = backslashed(Platform::utf8ToUtf16Lenient(relativePath));
    if (endsWithFolded(name, u".lua")) {
        name += u".lcd";
    }
    return name;
}

// Returns the first problem found, or an empty string for a usable name. With leadingParents set,
// a run of "..\" at the front is passed over, so "..\..\a" is accepted while "a\..\b" is still
// refused.
std::string entryNameProblem(const std::u16string& name, bool leadingParents) {
    size_t start = 0;
    while (leadingParents && name.compare(start, 3, u"..\\") == 0) {
        start += 3;
    }
    // The bound includes name.size() so that an empty name or a trailing backslash yields an empty
    // part and is refused: for "a\" the second round starts at 2, which is the size.
    while (start <= name.size()) {
        size_t end = name.find(u'\\', start);
        if (end == std::u16string::npos) {
            end = name.size();
        }
        const std::u16string_view part = std::u16string_view(name).substr(start, end - start);
        if (part.empty()) {
            return "empty folder or file name";
        }
        if (part == u"." || part == u"..") {
            return "\".\" or \"..\" would leave the folder";
        }
        if (part.find(u':') != std::u16string_view::npos) {
            return "a drive (\":\") would leave the folder";
        }
        if (part.find(u'/') != std::u16string_view::npos) {
            return "\"/\" inside a name";
        }
        start = end + 1;
    }
    return std::string();
}

// A name made of parent steps alone, such as "..\", does not count, because the part after them is
// empty.
bool isNamedAboveFolder(const std::u16string& name) {
    return name.rfind(u"..\\", 0) == 0 && entryNameProblem(name, true).empty();
}

// In a folder, a parent step is held as a subfolder named kParentFolderEscape, so the file stays
// inside while its name points above. Each leading escape becomes one "../", and climbs tells
// whether there was one. An escape further down the path remains an ordinary folder name.
std::u16string storedNameInFolder(const std::string& relativePath, bool& climbs) {
    const std::string escape = std::string(kParentFolderEscape) + "/";
    std::string name;
    size_t start = 0;
    while (relativePath.compare(start, escape.size(), escape) == 0) {
        name += "../";
        start += escape.size();
    }
    climbs = start > 0;
    return storedName(name + relativePath.substr(start));
}

// Gathers files from the folder walk and the two option lists, then turns each into a checked
// entry. An empty folder path skips the walk. After a failure entries may hold part of the list
// and must not be used.
bool collectEntries(const std::filesystem::path& folder, const PackOptions& options,
                    std::vector<PackedEntry>& entries, std::string& error,
                    const std::filesystem::path& archive) {
    entries.clear();
    // The archive being written, and its temporary file, are never packed into it.
    std::vector<std::filesystem::path> ownFiles;
    if (!archive.empty()) {
        std::filesystem::path temporary = archive;
        // Must be the same ending that packFolder gives its temporary file.
        temporary += ".partial";
        ownFiles = {resolved(archive), resolved(temporary)};
    }
    const auto isOwnFile = [&ownFiles](const std::filesystem::path& file) {
        return std::find(ownFiles.begin(), ownFiles.end(), resolved(file)) != ownFiles.end();
    };

    struct Source {
        std::string relative;
        std::filesystem::path file;
        bool named = false;    // stored under the name as given, which may climb
        bool inFolder = false; // found below the folder: leading parent escapes climb
    };
    std::vector<Source> files;
    if (!folder.empty()) {
        std::error_code code;
        if (!std::filesystem::is_directory(folder, code)) {
            error = "not a folder: " + folder.string();
            return false;
        }
        // Errors of the start and of each step land in code rather than being thrown. They end the
        // loop, and the test after it tells them from a normal end.
        for (auto it = std::filesystem::recursive_directory_iterator(folder, code);
             !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code)) {
            const std::filesystem::path relative = std::filesystem::relative(it->path(), folder);
            if (hasDotComponent(relative)) {
                if (it->is_directory()) {
                    // Files inside would be skipped anyway, since their relative paths keep the
                    // dot part; this spares the walk.
                    it.disable_recursion_pending();
                }
                continue;
            }
            if (it->is_regular_file() && !isOwnFile(it->path())) {
                files.push_back({relative.generic_string(), it->path(), false, true});
            }
        }
        if (code) {
            error = "cannot list " + folder.string() + ": " + code.message();
            return false;
        }
    }
    // Names from namedFiles may start with parent steps, those from extraFiles may not. The walk
    // silently passes over the archive's own files, but a listed one is an error because it was
    // asked for.
    for (const auto* list : {&options.extraFiles, &options.namedFiles}) {
        for (const auto& [name, file] : *list) {
            if (isOwnFile(file)) {
                error = "cannot pack the archive into itself: " + file.string();
                return false;
            }
            files.push_back({name, file, list == &options.namedFiles, false});
        }
    }

    // The game looks names up lower-cased, so of two names that differ only in case it would
    // keep one without a word.
    std::map<std::u16string, std::string> seen;
    for (const auto& [relative, source, givenName, inFolder] : files) {
        std::u16string checked;
        // The strict conversion has to come first: storedName uses the lenient one and has no way
        // to report bad text.
        if (!Platform::utf8ToUtf16(relative, checked)) {
            error = "name is not valid UTF-8: " + relative;
            return false;
        }
        PackedEntry entry;
        bool named = givenName;
        if (inFolder) {
            entry.name = storedNameInFolder(relative, named);
        } else {
            entry.name = storedName(relative);
        }
        entry.source = source;
        // One unit stays free so that the name field ends in zero, which packedKey relies on.
        // Length is counted in UTF-16 units after ".lcd" is added.
        if (entry.name.size() >= kArchiveNameUnits) {
            error = "name too long: " + std::to_string(entry.name.size()) + " characters as stored" +
                    (entry.name.size() != checked.size() ? " (with the \".lcd\" added to Lua sources)" : "") +
                    ", at most " + std::to_string(kArchiveNameUnits - 1) + ": " + relative;
            return false;
        }
        if (const std::string problem = entryNameProblem(entry.name, named); !problem.empty()) {
            error = "name not allowed, " + problem + ": " + relative;
            return false;
        }
        // When the lower-cased name is taken, emplace keeps the earlier file, and previous lets
        // the message name it.
        const auto [previous, added] = seen.emplace(FileArchiver::toLowerName(entry.name), relative);
        if (!added) {
            // Tells a true duplicate from a clash of case: "a.lua" and "a.lua.lcd" are different
            // files, yet both are stored as "a.lua.lcd".
            error = previous->second == relative || storedName(previous->second) == entry.name
                        ? "two files give the same name: " + relative
                        : "names differ only in case, the game would keep one: " + previous->second +
                              " and " + relative;
            return false;
        }
        std::error_code code;
        // This size fixes the archive's layout; packFolder later copies exactly this many bytes.
        entry.size = std::filesystem::file_size(source, code);
        if (code) {
            error = "cannot read " + source.string() + ": " + code.message();
            return false;
        }
        for (const std::string& pattern : options.residentPatterns) {
            // Patterns meet the stored name, so "*.lua" does not fit "a.lua.lcd", while "*.lua*"
            // does.
            if (wildcardMatch(backslashed(Platform::utf8ToUtf16Lenient(pattern)), entry.name)) {
                entry.resident = true;
            }
        }
        entries.push_back(std::move(entry));
    }
    if (entries.size() > kMaxArchiveEntries) {
        error = "more than 65535 entries";
        return false;
    }
    // Directory order is unspecified, so sorting the unique names gives the same layout for the
    // same files.
    std::sort(entries.begin(), entries.end(),
              [](const PackedEntry& a, const PackedEntry& b) { return a.name < b.name; });
    return true;
}

bool packFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                const PackOptions& options, std::string& error) {
    std::vector<PackedEntry> entries;
    if (!collectEntries(folder, options, entries, error, archive)) {
        return false;
    }
    const uint8_t key = options.key;
    ArchiveHeader header{};
    std::memcpy(header.magic, kArchiveMagic, sizeof header.magic);
    header.version = kArchiveVersion;
    header.count = static_cast<uint32_t>(entries.size());
    header.flags = options.scramble ? kArchiveFlagScrambled : 0;

    std::vector<uint8_t> index(entries.size() * kArchiveRecordSize);
    // Data starts right behind the index. If the first of two entries has 10 bytes, the second
    // starts 10 bytes after it.
    uint64_t offset = kArchiveHeaderSize + index.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        // Record offsets have 32 bits, so the sum is made and tested in 64 bits before it is
        // narrowed.
        if (offset + entries[i].size > UINT32_MAX) {
            error = "archive would exceed 4 GiB";
            return false;
        }
        // Zeroing the record clears the name units behind the copied ones.
        ArchiveRecord record{};
        record.size = static_cast<uint32_t>(entries[i].size);
        record.offset = static_cast<uint32_t>(offset);
        record.flags = entries[i].resident ? kEntryFlagResident : 0;
        std::copy(entries[i].name.begin(), entries[i].name.end(), record.name);
        std::memcpy(index.data() + i * kArchiveRecordSize, &record, sizeof record);
        offset += entries[i].size;
    }
    // The header stays plain, so packedKey can read the flag and the count before any key is
    // known.
    if (options.scramble) {
        scrambleBytes(index.data(), index.size(), key);
    }

    if (archive.has_parent_path()) {
        std::error_code code;
        std::filesystem::create_directories(archive.parent_path(), code);
        if (code) {
            error = "cannot create " + archive.parent_path().string() + ": " + code.message();
            return false;
        }
    }
    std::filesystem::path temporary = archive;
    temporary += ".partial";
    // Failures from here on go through this. Whether the removal worked is ignored, so the first
    // error is the one reported.
    const auto failWith = [&](std::string message) {
        error = std::move(message);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    };
    {
        // The enclosing block closes this stream before the rename, which some systems refuse for
        // an open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return failWith("cannot write " + temporary.string() + ": " + systemReason(errno));
        }
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
        std::vector<char> chunk(1 << 20);
        for (const PackedEntry& entry : entries) {
            // A failing stream need not set errno, and a value left from earlier would give a
            // false reason.
            errno = 0;
            std::ifstream in(entry.source, std::ios::binary);
            if (!in) {
                return failWith("cannot read " + entry.source.string() + ": " + systemReason(errno));
            }
            uint64_t left = entry.size;
            // After a failed write the copying stops here, and the test behind the flush reports
            // it.
            while (left > 0 && out) {
                const size_t n = static_cast<size_t>(std::min<uint64_t>(left, chunk.size()));
                errno = 0;
                in.read(chunk.data(), static_cast<std::streamsize>(n));
                // The index already holds the size, so a short file would shift all later data. A
                // file that has grown is cut at the recorded size.
                if (static_cast<size_t>(in.gcount()) != n) {
                    return failWith("cannot read " + entry.source.string() + ": " +
                                    (errno != 0 ? systemReason(errno) : "it became shorter while packing"));
                }
                if (options.scramble) {
                    scrambleBytes(chunk.data(), n, key);
                }
                out.write(chunk.data(), static_cast<std::streamsize>(n));
                left -= n;
            }
        }
        errno = 0;
        out.flush();
        if (!out) {
            // Saved before close, which may change errno.
            const int reason = errno;
            out.close();
            return failWith("cannot write " + temporary.string() + ": " +
                            (reason != 0 ? systemReason(reason) : "write failed"));
        }
    }
    std::error_code code;
    // Until this step an existing archive has not been touched; the rename replaces it.
    std::filesystem::rename(temporary, archive, code);
    if (code) {
        return failWith("cannot replace " + archive.string() + ": " + code.message());
    }
    return true;
}

// Writes size, 'R' for resident or '-', and the stored name, separated by tabs and in the order of
// the reader's index.
bool listArchive(const std::filesystem::path& archive, uint8_t key, std::ostream& out, std::string& error) {
    TvPackedStreamReader reader;
    if (!mountOne(reader, archive, key, error)) {
        return false;
    }
    const TvArchiveData& data = *reader.getArchives().front();
    for (const auto& node : data.getIndex()) {
        out << node.value.record.size << '\t' << (node.value.isResident() ? 'R' : '-') << '\t'
            << Platform::utf16ToUtf8Lenient(node.key) << '\n';
    }
    return true;
}

// Works in two passes, names first and data second. One bad name refuses the whole archive, while
// a failure in the second pass leaves the files already written.
bool extractArchive(const std::filesystem::path& archive, uint8_t key, const std::filesystem::path& folder,
                    std::string& error) {
    TvPackedStreamReader reader;
    if (!mountOne(reader, archive, key, error)) {
        return false;
    }
    // Every name is checked, and given its path below the folder, before anything is written.
    struct Extracted {
        std::u16string name;
        std::string relative; // with '/'
    };
    std::vector<Extracted> entries;
    for (const auto& node : reader.getArchives().front()->getIndex()) {
        const std::u16string& name = node.key;
        const std::string text = Platform::utf16ToUtf8Lenient(name);
        const bool above = isNamedAboveFolder(name);
        if (const std::string problem = above ? std::string() : entryNameProblem(name); !problem.empty()) {
            error = "refusing entry name, " + problem + ": " + text;
            return false;
        }
        std::u16string relative = name;
        // Takes off ".lcd" alone, so "a.lua.lcd" is written as "a.lua"; packing adds the ending
        // again.
        if (endsWithFolded(relative, u".lua.lcd")) {
            relative.resize(relative.size() - 4);
        }
        std::replace(relative.begin(), relative.end(), u'\\', u'/');
        std::string path;
        size_t start = 0;
        // Each leading parent step becomes an escape folder, so "..\b" lands below the target
        // folder and not above it.
        while (relative.compare(start, 3, u"../") == 0) {
            path += std::string(kParentFolderEscape) + "/";
            start += 3;
        }
        path += Platform::utf16ToUtf8Lenient(relative.substr(start));
        // What packing the folder would make of the file: it must be this entry again.
        bool climbs = false;
        const std::u16string packedAs = storedNameInFolder(path, climbs);
        // An entry stored as plain "a.lua" is refused here, because packing would name it
        // "a.lua.lcd".
        if (hasDotComponent(std::filesystem::path(path)) || packedAs != name) {
            error = "refusing entry name, it would not pack back as itself (" +
                    (hasDotComponent(std::filesystem::path(path))
                         ? std::string("a dot file or folder is left out")
                         : "it would come back as " + Platform::utf16ToUtf8Lenient(packedAs)) +
                    "): " + text;
            return false;
        }
        entries.push_back({name, std::move(path)});
    }
    // The folder exists afterwards even when the archive is empty.
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        error = "cannot create " + folder.string() + ": " + code.message();
        return false;
    }
    const std::filesystem::path root = resolved(folder);
    for (const Extracted& entry : entries) {
        const std::filesystem::path file = folder / entry.relative;
        std::vector<uint8_t> bytes;
        if (!reader.open(entry.name) || !reader.readBuffer(bytes, 0)) {
            error = "cannot read entry " + Platform::utf16ToUtf8Lenient(entry.name) + ": damaged archive";
            return false;
        }
        reader.close();
        std::filesystem::create_directories(file.parent_path(), code);
        if (code) {
            error = "cannot create " + file.parent_path().string() + ": " + code.message();
            return false;
        }
        // A link already in the folder could lead the file elsewhere.
        const std::filesystem::path place = resolved(file.parent_path()).lexically_relative(root);
        // The result is "." for the folder itself, starts with ".." for a place outside it, and is
        // empty when no relative path exists, as between two drives.
        if (place.empty() || *place.begin() == "..") {
            error = "refusing to write " + file.string() + ": its folder leads outside " + folder.string();
            return false;
        }
        errno = 0;
        // A failed open needs no test of its own: the stream stays failed through write and flush,
        // and the test below catches it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            error =
                "cannot write " + file.string() + ": " + (errno != 0 ? systemReason(errno) : "write failed");
            return false;
        }
    }
    return true;
}

} // namespace Tavrin::Tools
