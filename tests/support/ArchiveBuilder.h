#pragma once

#include "engine/archive/ArchiveFormat.h"
#include "engine/archive/PackedStreamReader.h"
#include "platform/File.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Tavrin::Test {

// Writes archive files in code. Entries keep the order in which they were added (the index
// order); their data follows the index in the same order. Names are stored as given (use
// backslashes, as the packer does); a name of 64 units is stored without terminator so that
// tests can build damaged archives, and built images can be patched further with patchU32.
class ArchiveBuilder {
public:
    ArchiveBuilder& add(std::u16string name, std::vector<uint8_t> bytes, bool resident = false);
    ArchiveBuilder& add(std::u16string name, std::string_view text, bool resident = false);
    // Scrambles the index and the data with the key (the game's key by default).
    ArchiveBuilder& scrambled(uint8_t key = FileArchiver::kGameArchiveKey);

    std::vector<uint8_t> build() const;
    // Builds and writes the archive to a file (parents created); returns the path.
    std::filesystem::path writeTo(const std::filesystem::path& file) const;

    // Byte offset of the index record of entry i, and a little-endian field patch.
    static constexpr size_t recordOffset(size_t i) {
        return FileArchiver::kArchiveHeaderSize + i * FileArchiver::kArchiveRecordSize;
    }
    static void patchU32(std::vector<uint8_t>& image, size_t offset, uint32_t value);
    static void writeFile(const std::filesystem::path& file, const std::vector<uint8_t>& image);

private:
    struct Entry {
        std::u16string name;
        std::vector<uint8_t> bytes;
        bool resident;
    };
    std::vector<Entry> m_entries;
    bool m_scrambled = false;
    uint8_t m_key = 0;
};

// Mounts archive files given by this system's paths in a reader, in order.
inline uint32_t mountArchives(FileArchiver::TvPackedStreamReader& reader,
                              const std::vector<std::filesystem::path>& files,
                              uint8_t key = FileArchiver::kGameArchiveKey,
                              uint8_t lowerCase = FileArchiver::kGameArchiveLowerCase) {
    std::vector<std::u16string> names;
    for (const auto& file : files) {
        names.push_back(Platform::toProgramPath(std::filesystem::absolute(file).string()));
    }
    return reader.openArchives(names, key, lowerCase);
}

} // namespace Tavrin::Test
