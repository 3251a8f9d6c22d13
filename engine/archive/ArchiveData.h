#pragma once

#include "engine/archive/ArchiveFormat.h"
#include "engine/io/FileStreamIO.h"
#include "engine/system/BinarySearchMap.h"

#include <memory>
#include <string>
#include <vector>

namespace Tavrin::FileArchiver {

// One mounted archive: its file (opened read-only), its header, its index of entries by name
// and the data of its resident entries. At most one entry is selected at a time; reads and
// moves act within it.
//
// The index and the resident data never change once mounted, so every mount of the same file
// made with `share` holds them once: a game with several readers over its archives keeps one
// copy of each resident entry, not one per reader. Each mount has its own file and position.
class TvArchiveData {
public:
    struct PackedData {
        ArchiveRecord record{}; // as stored, after unscrambling and lower-casing
        std::shared_ptr<const std::vector<uint8_t>> residentData;

        bool isResident() const { return (record.flags & kEntryFlagResident) != 0; }
    };
    using Index = System::binary_search_map<std::u16string, PackedData>;

    TvArchiveData() = default;
    virtual ~TvArchiveData();
    TvArchiveData(const TvArchiveData&) = delete;
    TvArchiveData& operator=(const TvArchiveData&) = delete;

    // Opens and checks the archive: the header, every record against the file's real size (a
    // size, offset or count pointing outside the file, or a name without a zero unit, fails),
    // then reads the resident entries. False, with a debug line and `getFailure` saying why,
    // on any fault.
    bool mount(const std::u16string& fileName, uint8_t key, uint8_t lowerCase);
    // Mounts the file another archive mounted, opening it again for this archive's own reads
    // and sharing that archive's index and resident data. Fails when the file cannot be
    // opened or its size is no longer the one the index was checked against.
    bool share(const TvArchiveData& mounted);
    // Why the last mount or share failed (empty after a success).
    const std::u16string& getFailure() const { return m_failure; }

    // Makes the entry stored under exactly this name current and puts its position at 0.
    bool select(const std::u16string& name);
    void deselect() { m_current = nullptr; }
    const PackedData* getCurrent() const { return m_current; }

    // Reading and positioning within the current entry; all fail when none is current.
    bool read(void* buffer, uint32_t size, uint32_t* count);
    uint32_t getSize() const { return m_current ? m_current->record.size : 0; }
    bool setPosition(uint32_t position);
    bool getPosition(uint32_t& position);

    const Index& getIndex() const { return *m_index; }
    uint32_t getFlags() const { return m_flags; }
    bool isScrambled() const { return (m_flags & kArchiveFlagScrambled) != 0; }

private:
    bool fail(const std::u16string& fileName, std::u16string reason);
    bool openFile(const std::u16string& fileName);
    bool readResidentData(Index& index);

    std::shared_ptr<IO::StreamIO::TvFileStreamIO> m_stream;
    std::u16string m_fileName;
    uint64_t m_fileSize = 0;
    std::u16string m_failure;
    uint32_t m_magic = 0;
    uint32_t m_version = 0;
    uint32_t m_count = 0;
    uint32_t m_flags = 0;
    uint8_t m_key = 0;
    uint8_t m_lowerCase = 0;
    std::shared_ptr<const Index> m_index = std::make_shared<const Index>();
    const PackedData* m_current = nullptr;
    uint32_t m_residentPosition = 0;
};

} // namespace Tavrin::FileArchiver
