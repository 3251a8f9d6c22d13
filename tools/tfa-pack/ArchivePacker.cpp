#include "tools/tfa-pack/ArchivePacker.h"

#include "engine/archive/PackedStreamReader.h"
#include "platform/File.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <set>

namespace Tavrin::Tools {

using namespace FileArchiver;

namespace {

char16_t foldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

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

bool hasDotComponent(const std::filesystem::path& relative) {
    for (const auto& part : relative) {
        const std::string text = part.string();
        if (!text.empty() && text[0] == '.') {
            return true;
        }
    }
    return false;
}

// Mounts one archive file by this system's path with names kept as stored.
bool mountOne(TvPackedStreamReader& reader, const std::filesystem::path& archive, uint8_t key,
              std::string& error) {
    const std::u16string path = Platform::toProgramPath(std::filesystem::absolute(archive).string());
    if (reader.openArchives({path}, key, 0) != 0 || reader.getArchives().size() != 1) {
        error = "cannot read archive " + archive.string();
        return false;
    }
    return true;
}

} // namespace

std::u16string storedName(const std::string& relativePath) {
    std::u16string name = backslashed(Platform::utf8ToUtf16Lenient(relativePath));
    const std::u16string lua = u".lua";
    if (name.size() >= lua.size() &&
        std::equal(lua.begin(), lua.end(), name.end() - static_cast<std::ptrdiff_t>(lua.size()),
                   [](char16_t a, char16_t b) { return foldAscii(a) == foldAscii(b); })) {
        name += u".lcd";
    }
    return name;
}

bool collectEntries(const std::filesystem::path& folder, const PackOptions& options,
                    std::vector<PackedEntry>& entries, std::string& error) {
    entries.clear();
    std::vector<std::pair<std::string, std::filesystem::path>> files;
    if (!folder.empty()) {
        std::error_code code;
        if (!std::filesystem::is_directory(folder, code)) {
            error = "not a folder: " + folder.string();
            return false;
        }
        for (auto it = std::filesystem::recursive_directory_iterator(folder, code);
             !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code)) {
            const std::filesystem::path relative = std::filesystem::relative(it->path(), folder);
            if (hasDotComponent(relative)) {
                if (it->is_directory()) {
                    it.disable_recursion_pending();
                }
                continue;
            }
            if (it->is_regular_file()) {
                files.emplace_back(relative.generic_string(), it->path());
            }
        }
        if (code) {
            error = "cannot list " + folder.string() + ": " + code.message();
            return false;
        }
    }
    files.insert(files.end(), options.extraFiles.begin(), options.extraFiles.end());

    std::set<std::u16string> seen;
    for (const auto& [relative, source] : files) {
        std::u16string checked;
        if (!Platform::utf8ToUtf16(relative, checked)) {
            error = "name is not valid UTF-8: " + relative;
            return false;
        }
        PackedEntry entry;
        entry.name = storedName(relative);
        entry.source = source;
        if (entry.name.empty() || entry.name.size() >= kArchiveNameUnits) {
            error = "name must have 1 to 63 characters: " + relative;
            return false;
        }
        if (!seen.insert(entry.name).second) {
            error = "two files give the same name: " + relative;
            return false;
        }
        std::error_code code;
        entry.size = std::filesystem::file_size(source, code);
        if (code) {
            error = "cannot read " + source.string() + ": " + code.message();
            return false;
        }
        for (const std::string& pattern : options.residentPatterns) {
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
    std::sort(entries.begin(), entries.end(),
              [](const PackedEntry& a, const PackedEntry& b) { return a.name < b.name; });
    return true;
}

bool packFolder(const std::filesystem::path& folder, const std::filesystem::path& archive,
                const PackOptions& options, std::string& error) {
    std::vector<PackedEntry> entries;
    if (!collectEntries(folder, options, entries, error)) {
        return false;
    }
    const uint8_t key = options.key;
    ArchiveHeader header{};
    std::memcpy(header.magic, kArchiveMagic, sizeof header.magic);
    header.version = kArchiveVersion;
    header.count = static_cast<uint32_t>(entries.size());
    header.flags = options.scramble ? kArchiveFlagScrambled : 0;

    std::vector<uint8_t> index(entries.size() * kArchiveRecordSize);
    uint64_t offset = kArchiveHeaderSize + index.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (offset + entries[i].size > UINT32_MAX) {
            error = "archive would exceed 4 GiB";
            return false;
        }
        ArchiveRecord record{};
        record.size = static_cast<uint32_t>(entries[i].size);
        record.offset = static_cast<uint32_t>(offset);
        record.flags = entries[i].resident ? kEntryFlagResident : 0;
        std::copy(entries[i].name.begin(), entries[i].name.end(), record.name);
        std::memcpy(index.data() + i * kArchiveRecordSize, &record, sizeof record);
        offset += entries[i].size;
    }
    if (options.scramble) {
        scrambleBytes(index.data(), index.size(), key);
    }

    if (archive.has_parent_path()) {
        std::error_code code;
        std::filesystem::create_directories(archive.parent_path(), code);
    }
    std::filesystem::path temporary = archive;
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
        std::vector<char> chunk(1 << 20);
        for (const PackedEntry& entry : entries) {
            std::ifstream in(entry.source, std::ios::binary);
            uint64_t left = entry.size;
            while (in && left > 0) {
                const size_t n = static_cast<size_t>(std::min<uint64_t>(left, chunk.size()));
                in.read(chunk.data(), static_cast<std::streamsize>(n));
                if (static_cast<size_t>(in.gcount()) != n) {
                    break;
                }
                if (options.scramble) {
                    scrambleBytes(chunk.data(), n, key);
                }
                out.write(chunk.data(), static_cast<std::streamsize>(n));
                left -= n;
            }
            if (left != 0) {
                error = "file changed or could not be read while packing: " + entry.source.string();
                out.close();
                std::filesystem::remove(temporary);
                return false;
            }
        }
        out.flush();
        if (!out) {
            error = "cannot write " + temporary.string();
            out.close();
            std::filesystem::remove(temporary);
            return false;
        }
    }
    std::error_code code;
    std::filesystem::rename(temporary, archive, code);
    if (code) {
        error = "cannot replace " + archive.string() + ": " + code.message();
        std::filesystem::remove(temporary, code);
        return false;
    }
    return true;
}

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

bool extractArchive(const std::filesystem::path& archive, uint8_t key, const std::filesystem::path& folder,
                    std::string& error) {
    TvPackedStreamReader reader;
    if (!mountOne(reader, archive, key, error)) {
        return false;
    }
    std::vector<std::u16string> names;
    for (const auto& node : reader.getArchives().front()->getIndex()) {
        names.push_back(node.key);
    }
    for (const std::u16string& name : names) {
        std::filesystem::path target = folder;
        size_t start = 0;
        while (start <= name.size()) {
            size_t end = name.find(u'\\', start);
            if (end == std::u16string::npos) {
                end = name.size();
            }
            const std::u16string part = name.substr(start, end - start);
            if (part.empty() || part == u"." || part == u".." || part.find(u':') != std::u16string::npos ||
                part.find(u'/') != std::u16string::npos) {
                error =
                    "refusing entry name that would leave the folder: " + Platform::utf16ToUtf8Lenient(name);
                return false;
            }
            target /= Platform::utf16ToUtf8Lenient(part);
            start = end + 1;
        }
        std::string file = target.string();
        if (file.size() > 8 && file.compare(file.size() - 8, 8, ".lua.lcd") == 0) {
            file.resize(file.size() - 4);
        }
        std::vector<uint8_t> bytes;
        if (!reader.open(name) || !reader.readBuffer(bytes, 0)) {
            error = "cannot read entry " + Platform::utf16ToUtf8Lenient(name);
            return false;
        }
        reader.close();
        std::error_code code;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), code);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + file;
            return false;
        }
    }
    return true;
}

} // namespace Tavrin::Tools
