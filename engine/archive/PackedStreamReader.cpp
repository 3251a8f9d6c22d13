/*
 * Finds a named entry among the mounted archives and passes reads and moves on to the archive that
 * holds it. Mounting fills m_archives, open selects an entry and points m_open at its archive, and
 * later calls work through that pointer until close clears it. With nothing open, read and the
 * moves fail and getSize answers 0. The position within the entry is kept by the archive, not
 * here.
 */
#include "engine/archive/PackedStreamReader.h"

#include "engine/archive/ArchiveName.h"
#include "engine/io/Path.h"

#include <memory>

namespace Tavrin::FileArchiver {

TvPackedStreamReader::~TvPackedStreamReader() {
    m_open = nullptr;
    m_archives.clear();
}

uint32_t TvPackedStreamReader::openArchives(const std::vector<std::u16string>& fileNames, uint8_t key,
                                            uint8_t lowerCase) {
    Thread::TvCriticalLock lock(m_lock);
    m_lowerCase = lowerCase;
    m_failedArchive.clear();
    m_mountFailure.clear();
    for (const std::u16string& fileName : fileNames) {
        auto archive = std::make_shared<TvArchiveData>();
        if (!archive->mount(IO::getFullPath(fileName), key, lowerCase)) {
            m_failedArchive = fileName;
            m_mountFailure = archive->getFailure();
            return kArchiveMountFailed;
        }
        // Archives are added to those already mounted, and both lists grow together so that one
        // index names the same archive in each.
        m_archives.push_back(std::move(archive));
        m_archiveNames.push_back(fileName);
    }
    return 0;
}

uint32_t TvPackedStreamReader::shareArchives(const TvPackedStreamReader& mounted) {
    System::shared_vector_ptr<TvArchiveData> archives;
    std::vector<std::u16string> names;
    uint8_t lowerCase = 0;
    {
        // The other reader's lists are copied under its lock, which is released before this
        // reader's is taken; holding both could deadlock two readers that share from each other.
        Thread::TvCriticalLock lock(mounted.m_lock);
        archives = mounted.m_archives;
        names = mounted.m_archiveNames;
        lowerCase = mounted.m_lowerCase;
    }
    Thread::TvCriticalLock lock(m_lock);
    m_lowerCase = lowerCase;
    m_failedArchive.clear();
    m_mountFailure.clear();
    for (size_t i = 0; i < archives.size(); ++i) {
        auto archive = std::make_shared<TvArchiveData>();
        if (!archive->share(*archives[i])) {
            m_failedArchive = names[i];
            m_mountFailure = archive->getFailure();
            return kArchiveMountFailed;
        }
        m_archives.push_back(std::move(archive));
        m_archiveNames.push_back(names[i]);
    }
    return 0;
}

bool TvPackedStreamReader::open(const std::u16string& name) {
    Thread::TvCriticalLock lock(m_lock);
    if (m_open) {
        return false;
    }
    std::u16string key = IO::toBackslashPath(name);
    if (m_lowerCase) {
        key = toLowerName(std::move(key));
    }
    for (auto it = m_archives.rbegin(); it != m_archives.rend(); ++it) {
        if ((*it)->select(key)) {
            // A plain pointer: m_archives owns the archive and only grows until the destructor, so
            // the pointer stays valid while the entry is open.
            m_open = it->get();
            m_name = name;
            return true;
        }
    }
    return false;
}

void TvPackedStreamReader::close() {
    Thread::TvCriticalLock lock(m_lock);
    // The archive stays mounted and m_name is kept, so getName goes on answering the last opened
    // name.
    m_open = nullptr;
}

bool TvPackedStreamReader::isOpen() const {
    return m_open != nullptr;
}

std::u16string TvPackedStreamReader::getName() const {
    return m_name;
}

uint32_t TvPackedStreamReader::getSize() {
    return m_open ? m_open->getSize() : 0;
}

bool TvPackedStreamReader::readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count) {
    if (size == 0 && !m_open) {
        return false;
    }
    const uint32_t n = size != 0 ? size : getSize();
    buffer.resize(n);
    // Only an open entry of no bytes gets here, since size 0 with nothing open was refused above.
    if (n == 0) {
        if (count) {
            *count = 0;
        }
        return true;
    }
    return readData(buffer.data(), n, count);
}

bool TvPackedStreamReader::read(void* buffer, uint32_t size, uint32_t* count) {
    return m_open && m_open->read(buffer, size, count);
}

bool TvPackedStreamReader::setPosition(int32_t offset) {
    return m_open && offset >= 0 && m_open->setPosition(static_cast<uint32_t>(offset));
}

bool TvPackedStreamReader::getPosition(uint32_t& position) {
    return m_open && m_open->getPosition(position);
}

bool TvPackedStreamReader::seek(int32_t delta) {
    uint32_t position = 0;
    if (!getPosition(position)) {
        return false;
    }
    // Worked out in 64 bits so that neither end wraps: position 100 with delta -150 gives -50 and
    // is refused.
    const int64_t target = int64_t{position} + delta;
    return target >= 0 && target <= UINT32_MAX && m_open->setPosition(static_cast<uint32_t>(target));
}

bool TvPackedStreamReader::seekToBegin() {
    return m_open && m_open->setPosition(0);
}

bool TvPackedStreamReader::seekToEnd() {
    return m_open && m_open->setPosition(m_open->getSize());
}

} // namespace Tavrin::FileArchiver
