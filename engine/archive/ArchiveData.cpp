/*
 * Opens an archive file, checks its header and index, and serves the bytes of one selected entry
 * at a time. A mount goes through the header, the index records and the resident data in that
 * order, and publishes the index only once these have passed; a share takes over a finished index
 * and opens just its own stream. After that, select picks an entry, and read, setPosition and
 * getPosition work relative to its start. Resident entries are served from memory through
 * m_residentPosition, the others through the file stream's own position.
 */
#include "engine/archive/ArchiveData.h"

#include "engine/archive/ArchiveName.h"
#include "engine/system/DebugOutput.h"
#include "engine/system/Text.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>

namespace Tavrin::FileArchiver {

TvArchiveData::~TvArchiveData() {
    m_current = nullptr;
    if (m_stream) {
        m_stream->close();
    }
    m_stream.reset();
}

// Returns false in every case, so a caller can report and leave in one statement. The reason is
// printed before it is moved into m_failure, and the selection is dropped.
bool TvArchiveData::fail(const std::u16string& fileName, std::u16string reason) {
    Utility::debugPrint(u"archive %s: %s\n", fileName, reason);
    m_failure = std::move(reason);
    m_current = nullptr;
    return false;
}

// Each call makes a new stream, so archives that share an index still move their file positions
// independently. The size kept here is what the records, the resident total and a later share are
// checked against.
bool TvArchiveData::openFile(const std::u16string& fileName) {
    m_stream = std::make_shared<IO::StreamIO::TvFileStreamIO>();
    m_fileName = fileName;
    m_failure.clear();
    if (!m_stream->openReadOnly(fileName)) {
        // The platform's open leaves the system's reason in errno.
        const std::string reason = std::generic_category().message(errno);
        return fail(fileName, u"cannot be opened (" + Utility::widen(reason) + u")");
    }
    m_fileSize = m_stream->getSize64();
    return true;
}

bool TvArchiveData::mount(const std::u16string& fileName, uint8_t key, uint8_t lowerCase) {
    m_key = key;
    m_lowerCase = lowerCase;
    if (!openFile(fileName)) {
        return false;
    }
    const uint64_t fileSize = m_fileSize;

    uint8_t headerBytes[kArchiveHeaderSize];
    uint32_t count = 0;
    if (!m_stream->read(headerBytes, sizeof headerBytes, &count) || count != sizeof headerBytes) {
        return fail(fileName, u"short header");
    }
    const ArchiveHeader header = decodeHeader(headerBytes);
    if (std::memcmp(header.magic, kArchiveMagic, sizeof kArchiveMagic) != 0) {
        return fail(fileName, u"not an archive");
    }
    if (header.version != kArchiveVersion) {
        return fail(fileName, u"unknown version");
    }
    if (header.count > kMaxArchiveEntries) {
        return fail(fileName, u"too many entries");
    }
    // Worked out in 64 bits so a large count cannot wrap. It also bounds the index allocation
    // below by the file's size.
    if (kArchiveHeaderSize + uint64_t{header.count} * kArchiveRecordSize > fileSize) {
        return fail(fileName, u"index beyond the end of the file");
    }
    std::memcpy(&m_magic, header.magic, sizeof m_magic);
    m_version = header.version;
    m_count = header.count;
    // The flags must be set before the index is decoded, because isScrambled reads them both here
    // and in readResidentData.
    m_flags = header.flags;

    // One read for the whole index; the count has been checked against the file above.
    std::vector<uint8_t> bytes(size_t{header.count} * kArchiveRecordSize);
    if (!bytes.empty() && (!m_stream->read(bytes.data(), static_cast<uint32_t>(bytes.size()), &count) ||
                           count != bytes.size())) {
        return fail(fileName, u"short index");
    }
    if (isScrambled()) {
        scrambleBytes(bytes.data(), bytes.size(), m_key);
    }
    auto index = std::make_shared<Index>();
    index->reserve(static_cast<int32_t>(header.count));
    for (uint32_t i = 0; i < header.count; ++i) {
        PackedData entry;
        entry.record = decodeRecord(bytes.data() + size_t{i} * kArchiveRecordSize);
        const size_t nameLength = recordNameLength(entry.record);
        if (nameLength == kArchiveNameUnits) {
            return fail(fileName, u"entry name without an end");
        }
        // The sum is 64-bit: an offset of 0xFFFFFFF0 with a size of 0x20 would wrap to 0x10 in 32
        // bits and pass.
        if (uint64_t{entry.record.offset} + entry.record.size > fileSize) {
            return fail(fileName, u"entry data beyond the end of the file");
        }
        std::u16string name(entry.record.name, nameLength);
        if (m_lowerCase) {
            name = toLowerName(std::move(name));
            // The record's own name is lowered too, so it agrees with the key. Lookups are exact,
            // so select then needs the lower-case name.
            std::copy(name.begin(), name.end(), entry.record.name);
        }
        // A name stored twice keeps the later record.
        index->insert(name, entry);
    }
    if (!readResidentData(*index)) {
        return false;
    }
    // Assigned last, so a mount that fails earlier leaves m_index as it was. From here on the
    // index is const, which lets select keep a plain pointer into it.
    m_index = std::move(index);
    return true;
}

bool TvArchiveData::readResidentData(Index& index) {
    // Each resident entry gets its own copy of its bytes, so records that all point at the same
    // large region would make the memory taken a multiple of the file's size. The packer stores
    // every entry's data apart, so resident data never adds up to more than the file holds.
    uint64_t residentBytes = 0;
    for (const auto& node : index) {
        if (node.value.isResident()) {
            residentBytes += node.value.record.size;
        }
    }
    // For example, three resident entries of 400 bytes in a 1000-byte file add up to 1200 and are
    // refused before anything is allocated for them.
    if (residentBytes > m_fileSize) {
        return fail(m_fileName, u"resident entries larger than the file");
    }

    for (auto& node : index) {
        PackedData& entry = node.value;
        // An empty resident entry keeps a null residentData, which read treats as length 0.
        if (!entry.isResident() || entry.record.size == 0) {
            continue;
        }
        // The stream takes a signed 32-bit position, so an offset above that range is refused
        // before the cast could turn it negative.
        if (entry.record.offset > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
            !m_stream->setPosition(static_cast<int32_t>(entry.record.offset))) {
            return fail(m_fileName, u"resident entry cannot be reached");
        }
        auto data = std::make_shared<std::vector<uint8_t>>(entry.record.size);
        uint32_t done = 0;
        if (!m_stream->read(data->data(), entry.record.size, &done) || done != entry.record.size) {
            return fail(m_fileName, u"resident entry cannot be read");
        }
        if (isScrambled()) {
            scrambleBytes(data->data(), data->size(), m_key);
        }
        entry.residentData = std::move(data);
    }
    return true;
}

bool TvArchiveData::share(const TvArchiveData& mounted) {
    m_key = mounted.m_key;
    m_lowerCase = mounted.m_lowerCase;
    if (!openFile(mounted.m_fileName)) {
        return false;
    }
    // Entries were checked against the size the file had then; a file replaced since is not
    // the archive the shared index describes.
    if (m_fileSize != mounted.m_fileSize) {
        return fail(m_fileName, u"changed since it was first mounted");
    }
    m_magic = mounted.m_magic;
    m_version = mounted.m_version;
    m_count = mounted.m_count;
    m_flags = mounted.m_flags;
    // Shared ownership keeps the index and resident data alive even if the archive that first
    // mounted them is destroyed.
    m_index = mounted.m_index;
    return true;
}

// A name that is not found leaves the previous entry selected, with its position untouched.
// Selecting a resident entry does not move the file stream.
bool TvArchiveData::select(const std::u16string& name) {
    const PackedData* entry = m_index->find(name);
    if (!entry) {
        return false;
    }
    if (entry->isResident()) {
        m_residentPosition = 0;
    } else if (entry->record.offset > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
               !m_stream->setPosition(static_cast<int32_t>(entry->record.offset))) {
        return false;
    }
    m_current = entry;
    return true;
}

bool TvArchiveData::read(void* buffer, uint32_t size, uint32_t* count) {
    if (!m_current) {
        return false;
    }
    const PackedData& entry = *m_current;
    if (entry.isResident()) {
        // Resident data is read from memory; an empty entry has none.
        const uint32_t length = entry.residentData ? static_cast<uint32_t>(entry.residentData->size()) : 0;
        // Reports the end of the entry as false, and also returns before the null residentData of
        // an empty entry could be dereferenced.
        if (m_residentPosition >= length) {
            return false;
        }
        const uint32_t n = std::min(size, length - m_residentPosition);
        std::memcpy(buffer, entry.residentData->data() + m_residentPosition, n);
        m_residentPosition += n;
        if (count) {
            *count = n;
        }
        return true;
    }
    const uint64_t end = uint64_t{entry.record.offset} + entry.record.size;
    uint32_t position = 0;
    if (!m_stream->getPosition(position) || position >= end) {
        return false;
    }
    // Cuts the request at the entry's end: with offset 1000, size 300 and the stream at 1200, a
    // request for 256 bytes reads 100.
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(size, end - position));
    uint32_t done = 0;
    if (!m_stream->read(buffer, n, &done)) {
        return false;
    }
    if (isScrambled()) {
        // Only the bytes actually read are unscrambled. No position is passed, so the result must
        // not depend on where in the entry a block begins.
        scrambleBytes(buffer, done, m_key);
    }
    if (count) {
        *count = done;
    }
    return true;
}

bool TvArchiveData::setPosition(uint32_t position) {
    // A position equal to the size is accepted; it stands at the end, where the next read returns
    // false.
    if (!m_current || position > m_current->record.size) {
        return false;
    }
    if (m_current->isResident()) {
        m_residentPosition = position;
        return true;
    }
    const uint64_t target = uint64_t{m_current->record.offset} + position;
    return target <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) &&
           m_stream->setPosition(static_cast<int32_t>(target));
}

bool TvArchiveData::getPosition(uint32_t& position) {
    if (!m_current) {
        return false;
    }
    if (m_current->isResident()) {
        position = m_residentPosition;
        return true;
    }
    uint32_t streamPosition = 0;
    // A stream standing before the entry's start is refused, since the unsigned subtraction below
    // would wrap.
    if (!m_stream->getPosition(streamPosition) || streamPosition < m_current->record.offset) {
        return false;
    }
    position = streamPosition - m_current->record.offset;
    return true;
}

} // namespace Tavrin::FileArchiver
