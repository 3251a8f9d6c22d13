/*
 * Lays out an archive image in memory: a header, one fixed-size record per entry, then the
 * entries' bytes back to back. add collects entries, build turns them into the image without
 * changing the builder, and writeTo saves it.
 */
#include "tests/support/ArchiveBuilder.h"

#include <fstream>
#include <stdexcept>

namespace Tavrin::Test {

using namespace FileArchiver;

ArchiveBuilder& ArchiveBuilder::add(std::u16string name, std::vector<uint8_t> bytes, bool resident) {
    // A longer name would run past the record's name field when build copies it.
    if (name.size() > kArchiveNameUnits) {
        throw std::invalid_argument("archive entry name longer than 64 units");
    }
    m_entries.push_back({std::move(name), std::move(bytes), resident});
    return *this;
}

ArchiveBuilder& ArchiveBuilder::add(std::u16string name, std::string_view text, bool resident) {
    return add(std::move(name), std::vector<uint8_t>(text.begin(), text.end()), resident);
}

ArchiveBuilder& ArchiveBuilder::scrambled(uint8_t key) {
    m_scrambled = true;
    m_key = key;
    return *this;
}

std::vector<uint8_t> ArchiveBuilder::build() const {
    ArchiveHeader header{};
    std::memcpy(header.magic, kArchiveMagic, sizeof header.magic);
    header.version = kArchiveVersion;
    header.count = static_cast<uint32_t>(m_entries.size());
    header.flags = m_scrambled ? kArchiveFlagScrambled : 0;

    // Reserves the header and the whole index, zero-filled, so data begins right after the last
    // record.
    std::vector<uint8_t> image(recordOffset(m_entries.size()));
    std::memcpy(image.data(), &header, sizeof header);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        ArchiveRecord record{};
        record.size = static_cast<uint32_t>(entry.bytes.size());
        // The entry's bytes are appended next, so the current size is where they start.
        record.offset = static_cast<uint32_t>(image.size());
        record.flags = entry.resident ? kEntryFlagResident : 0;
        std::copy(entry.name.begin(), entry.name.end(), record.name);
        // Used before the insert below, which may move the buffer and leave this pointer dangling.
        uint8_t* slot = image.data() + recordOffset(i);
        std::memcpy(slot, &record, sizeof record);
        if (m_scrambled) {
            // Each record and each entry's data is scrambled by its own call; the header stays
            // plain.
            scrambleBytes(slot, sizeof record, m_key);
        }
        const size_t start = image.size();
        image.insert(image.end(), entry.bytes.begin(), entry.bytes.end());
        if (m_scrambled) {
            scrambleBytes(image.data() + start, entry.bytes.size(), m_key);
        }
    }
    return image;
}

void ArchiveBuilder::writeFile(const std::filesystem::path& file, const std::vector<uint8_t>& image) {
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path());
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::filesystem::path ArchiveBuilder::writeTo(const std::filesystem::path& file) const {
    writeFile(file, build());
    return file;
}

void ArchiveBuilder::patchU32(std::vector<uint8_t>& image, size_t offset, uint32_t value) {
    // memcpy allows unaligned offsets. The four bytes must lie inside the image, and the value is
    // written unscrambled.
    std::memcpy(image.data() + offset, &value, sizeof value);
}

} // namespace Tavrin::Test
