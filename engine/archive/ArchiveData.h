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
class TvArchiveData {
public:
    struct PackedData {
        ArchiveRecord record{}; // as stored, after unscrambling and lower-casing
        std::vector<uint8_t> residentData;
        uint32_t residentPosition = 0;

        bool isResident() const { return (record.flags & kEntryFlagResident) != 0; }
    };
    using Index = System::binary_search_map<std::u16string, PackedData>;

    TvArchiveData() = default;
    virtual ~TvArchiveData();
    TvArchiveData(const TvArchiveData&) = delete;
    TvArchiveData& operator=(const TvArchiveData&) = delete;

    // Opens and checks the archive: the header, every record against the file's real size (a
    // size, offset or count pointing outside the file, or a name without a zero unit, fails),
    // then reads the resident entries. False, with a debug line saying why, on any fault.
    bool mount(const std::u16string& fileName, uint8_t key, uint8_t lowerCase);

    // Makes the entry stored under exactly this name current and puts its position at 0.
    bool select(const std::u16string& name);
    void deselect() { m_current = nullptr; }
    PackedData* getCurrent() const { return m_current; }

    // Reading and positioning within the current entry; all fail when none is current.
    bool read(void* buffer, uint32_t size, uint32_t* count);
    uint32_t getSize() const { return m_current ? m_current->record.size : 0; }
    bool setPosition(uint32_t position);
    bool getPosition(uint32_t& position);

    const Index& getIndex() const { return m_index; }
    uint32_t getFlags() const { return m_flags; }
    bool isScrambled() const { return (m_flags & kArchiveFlagScrambled) != 0; }

private:
    bool fail(const std::u16string& fileName, const char16_t* reason);

    std::shared_ptr<IO::StreamIO::TvFileStreamIO> m_stream;
    uint32_t m_magic = 0;
    uint32_t m_version = 0;
    uint32_t m_count = 0;
    uint32_t m_flags = 0;
    uint8_t m_key = 0;
    uint8_t m_lowerCase = 0;
    Index m_index;
    PackedData* m_current = nullptr;
};

} // namespace Tavrin::FileArchiver
