/*
 * Shares archive readers between threads by leasing each to one caller at a time. The pool looks
 * for a free reader under its lock and mounts another when none is free; the caller opens one
 * entry and ends the lease by closing it. The borrowing reader wraps this, so a long-lived holder
 * has a pooled reader only between open and close.
 */
#include "game/core/manager/ReaderPool.h"

namespace Fenmoor {

using Tavrin::FileArchiver::TvPackedStreamReader;
using Tavrin::Thread::TvCriticalLock;

CPooledStreamReader::CPooledStreamReader(std::shared_ptr<TvPackedStreamReader> reader)
    : TvForwardingStreamReader(reader), m_reader(std::move(reader)) {}

bool CPooledStreamReader::open(const std::u16string& name) {
    if (m_reader->open(name)) {
        return true;
    }
    // Nothing is open, so nothing will be closed: the lease ends here.
    if (!m_reader->isOpen()) {
        m_leased.store(false);
    }
    return false;
}

void CPooledStreamReader::close() {
    // The entry closes before the flag clears: no pool lock is held here, so another thread can
    // lease the reader as soon as the flag is false.
    m_reader->close();
    m_leased.store(false);
}

// Test and set are separate steps, so the pool lock must be held. The open check also passes over
// a reader opened directly through getArchiveReader.
bool CPooledStreamReader::tryLease() {
    if (m_leased.load() || m_reader->isOpen()) {
        return false;
    }
    m_leased.store(true);
    return true;
}

CStreamReaderPool::CStreamReaderPool(MountFunction mount) : m_mount(std::move(mount)) {}

void CStreamReaderPool::add(std::shared_ptr<TvPackedStreamReader> reader) {
    if (!reader) {
        return;
    }
    TvCriticalLock lock(m_lock);
    m_readers.push_back(std::make_shared<CPooledStreamReader>(std::move(reader)));
}

std::shared_ptr<CPooledStreamReader> CStreamReaderPool::leaseStreamReader() {
    TvCriticalLock lock(m_lock);
    for (const auto& reader : m_readers) {
        if (reader->tryLease()) {
            return reader;
        }
    }
    std::shared_ptr<TvPackedStreamReader> mounted = m_mount ? m_mount() : nullptr;
    if (!mounted) {
        // An empty reader never joins the pool.
        return nullptr;
    }
    auto reader = std::make_shared<CPooledStreamReader>(std::move(mounted));
    // Leased before the lock is released, so no other thread can be handed the new reader.
    reader->tryLease();
    m_readers.push_back(reader);
    return reader;
}

std::shared_ptr<CPooledStreamReader> CStreamReaderPool::front() const {
    TvCriticalLock lock(m_lock);
    return m_readers.empty() ? nullptr : m_readers.front();
}

size_t CStreamReaderPool::size() const {
    TvCriticalLock lock(m_lock);
    return m_readers.size();
}

void CStreamReaderPool::clear() {
    TvCriticalLock lock(m_lock);
    m_readers.clear();
}

bool CBorrowingStreamReader::open(const std::u16string& name) {
    // One entry at a time: a second open fails and leaves the current entry untouched.
    if (m_current != nullptr) {
        return false;
    }
    // This is a raw pointer, so the pool must keep the reader until close.
    CPooledStreamReader* reader = m_pool.getStreamReader();
    if (reader == nullptr || !reader->open(name)) {
        return false;
    }
    m_current = reader;
    return true;
}

void CBorrowingStreamReader::close() {
    if (m_current != nullptr) {
        m_current->close();
        m_current = nullptr;
    }
}

bool CBorrowingStreamReader::readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count) {
    if (m_current == nullptr) {
        if (count) {
            *count = 0;
        }
        return false;
    }
    return m_current->readBuffer(buffer, size, count);
}

bool CBorrowingStreamReader::read(void* buffer, uint32_t size, uint32_t* count) {
    if (m_current == nullptr) {
        if (count) {
            *count = 0;
        }
        return false;
    }
    return m_current->read(buffer, size, count);
}

} // namespace Fenmoor
