#include "engine/archive/ArchiveData.h"

#include "engine/archive/ArchiveName.h"
#include "engine/system/DebugOutput.h"

#include <algorithm>
#include <limits>

namespace Tavrin::FileArchiver {

TvArchiveData::~TvArchiveData() {
    m_current = nullptr;
    if (m_stream) {
        m_stream->close();
    }
    m_index.clear();
    m_stream.reset();
}

bool TvArchiveData::fail(const std::u16string& fileName, const char16_t* reason) {
    Utility::debugPrint(u"archive %s: %s\n", fileName, reason);
    m_current = nullptr;
    return false;
}

bool TvArchiveData::mount(const std::u16string& fileName, uint8_t key, uint8_t lowerCase) {
    m_stream = std::make_shared<IO::StreamIO::TvFileStreamIO>();
    m_key = key;
    m_lowerCase = lowerCase;
    if (!m_stream->openReadOnly(fileName)) {
        return fail(fileName, u"cannot be opened");
    }
    const uint64_t fileSize = m_stream->getSize64();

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
    if (kArchiveHeaderSize + uint64_t{header.count} * kArchiveRecordSize > fileSize) {
        return fail(fileName, u"index beyond the end of the file");
    }
    std::memcpy(&m_magic, header.magic, sizeof m_magic);
    m_version = header.version;
    m_count = header.count;
    m_flags = header.flags;

    // One read for the whole index; the count has been checked against the file above.
    std::vector<uint8_t> index(size_t{header.count} * kArchiveRecordSize);
    if (!index.empty() && (!m_stream->read(index.data(), static_cast<uint32_t>(index.size()), &count) ||
                           count != index.size())) {
        return fail(fileName, u"short index");
    }
    if (isScrambled()) {
        scrambleBytes(index.data(), index.size(), m_key);
    }
    m_index.reserve(static_cast<int32_t>(header.count));
    for (uint32_t i = 0; i < header.count; ++i) {
        PackedData entry;
        entry.record = decodeRecord(index.data() + size_t{i} * kArchiveRecordSize);
        const size_t nameLength = recordNameLength(entry.record);
        if (nameLength == kArchiveNameUnits) {
            return fail(fileName, u"entry name without an end");
        }
        if (uint64_t{entry.record.offset} + entry.record.size > fileSize) {
            return fail(fileName, u"entry data beyond the end of the file");
        }
        std::u16string name(entry.record.name, nameLength);
        if (m_lowerCase) {
            name = toLowerName(std::move(name));
            std::copy(name.begin(), name.end(), entry.record.name);
        }
        // A name stored twice keeps the later record.
        m_index.insert(name, entry);
    }

    // Each resident entry gets its own copy of its bytes, so records that all point at the same
    // large region would make the memory taken a multiple of the file's size. The packer stores
    // every entry's data apart, so resident data never adds up to more than the file holds.
    uint64_t residentBytes = 0;
    for (const auto& node : m_index) {
        if (node.value.isResident()) {
            residentBytes += node.value.record.size;
        }
    }
    if (residentBytes > fileSize) {
        return fail(fileName, u"resident entries larger than the file");
    }

    for (auto& node : m_index) {
        PackedData& entry = node.value;
        if (!entry.isResident() || entry.record.size == 0) {
            continue;
        }
        if (entry.record.offset > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
            !m_stream->setPosition(static_cast<int32_t>(entry.record.offset))) {
            return fail(fileName, u"resident entry cannot be reached");
        }
        m_current = &entry;
        std::vector<uint8_t> data(entry.record.size);
        uint32_t done = 0;
        const bool ok = read(data.data(), entry.record.size, &done) && done == entry.record.size;
        m_current = nullptr;
        if (!ok) {
            return fail(fileName, u"resident entry cannot be read");
        }
        entry.residentData = std::move(data);
    }
    return true;
}

bool TvArchiveData::select(const std::u16string& name) {
    PackedData* entry = m_index.find(name);
    if (!entry) {
        return false;
    }
    if (entry->isResident()) {
        entry->residentPosition = 0;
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
    PackedData& entry = *m_current;
    // Resident data is read from memory once mounted; while mounting it is still empty and
    // comes from the file like any other entry.
    if (entry.isResident() && entry.residentData.size() == entry.record.size && entry.record.size != 0) {
        const uint32_t length = static_cast<uint32_t>(entry.residentData.size());
        if (entry.residentPosition >= length) {
            return false;
        }
        const uint32_t n = std::min(size, length - entry.residentPosition);
        std::memcpy(buffer, entry.residentData.data() + entry.residentPosition, n);
        entry.residentPosition += n;
        if (count) {
            *count = n;
        }
        return true;
    }
    if (entry.isResident() && entry.record.size == 0) {
        return false;
    }
    const uint64_t end = uint64_t{entry.record.offset} + entry.record.size;
    uint32_t position = 0;
    if (!m_stream->getPosition(position) || position >= end) {
        return false;
    }
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(size, end - position));
    uint32_t done = 0;
    if (!m_stream->read(buffer, n, &done)) {
        return false;
    }
    if (isScrambled()) {
        scrambleBytes(buffer, done, m_key);
    }
    if (count) {
        *count = done;
    }
    return true;
}

bool TvArchiveData::setPosition(uint32_t position) {
    if (!m_current || position > m_current->record.size) {
        return false;
    }
    if (m_current->isResident()) {
        m_current->residentPosition = position;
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
        position = m_current->residentPosition;
        return true;
    }
    uint32_t streamPosition = 0;
    if (!m_stream->getPosition(streamPosition) || streamPosition < m_current->record.offset) {
        return false;
    }
    position = streamPosition - m_current->record.offset;
    return true;
}

} // namespace Tavrin::FileArchiver
