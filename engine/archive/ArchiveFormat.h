#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Tavrin::FileArchiver {

static_assert(std::endian::native == std::endian::little, "archive fields are little-endian");

// The packed archive file: a 16-byte header (never scrambled), then `count` index records of
// 148 bytes, then entry data anywhere in the file. Records and data are scrambled byte by byte
// when the header's scrambled flag is set.
inline constexpr char kArchiveMagic[4] = {'T', 'F', 'A', '0'};
inline constexpr uint32_t kArchiveVersion = 1;
inline constexpr uint32_t kMaxArchiveEntries = 65535;
inline constexpr uint32_t kArchiveFlagScrambled = 1u;
inline constexpr uint32_t kEntryFlagResident = 1u;
inline constexpr size_t kArchiveHeaderSize = 16;
inline constexpr size_t kArchiveRecordSize = 148;
inline constexpr size_t kArchiveNameUnits = 64;

// Scrambling is the exclusive-or of every byte with the archive's key byte and this constant,
// so any byte range can be unscrambled by itself and scrambling twice restores the input.
inline constexpr uint8_t kScrambleConstant = 0xA5;
// The key byte of the game's own archives, used by the packer and by the game when it mounts.
inline constexpr uint8_t kGameArchiveKey = 0x3C;
// The game mounts its archives with lower-cased names.
inline constexpr uint8_t kGameArchiveLowerCase = 1;
// openArchives' result when an archive fails to mount.
inline constexpr uint32_t kArchiveMountFailed = 0x80000008u;

inline void scrambleBytes(void* data, size_t size, uint8_t key) {
    const uint8_t mask = static_cast<uint8_t>(key ^ kScrambleConstant);
    auto* bytes = static_cast<uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] ^= mask;
    }
}

struct ArchiveHeader {
    char magic[4];
    uint32_t version;
    uint32_t count;
    uint32_t flags;
};
static_assert(sizeof(ArchiveHeader) == kArchiveHeaderSize);

struct ArchiveRecord {
    uint32_t reserved0; // stored with the entry, never interpreted
    uint32_t reserved1;
    uint32_t size;
    uint32_t offset;
    uint32_t flags;
    char16_t name[kArchiveNameUnits]; // ends with a zero unit inside the field
};
static_assert(sizeof(ArchiveRecord) == kArchiveRecordSize);
static_assert(offsetof(ArchiveRecord, size) == 8 && offsetof(ArchiveRecord, offset) == 12);
static_assert(offsetof(ArchiveRecord, flags) == 16 && offsetof(ArchiveRecord, name) == 20);

inline ArchiveHeader decodeHeader(const uint8_t* bytes) {
    ArchiveHeader header;
    std::memcpy(&header, bytes, sizeof header);
    return header;
}

inline ArchiveRecord decodeRecord(const uint8_t* bytes) {
    ArchiveRecord record;
    std::memcpy(&record, bytes, sizeof record);
    return record;
}

// Number of name units before the terminating zero, or kArchiveNameUnits when there is none.
inline size_t recordNameLength(const ArchiveRecord& record) {
    for (size_t i = 0; i < kArchiveNameUnits; ++i) {
        if (record.name[i] == 0) {
            return i;
        }
    }
    return kArchiveNameUnits;
}

} // namespace Tavrin::FileArchiver
