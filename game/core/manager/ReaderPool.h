#pragma once

#include "engine/archive/PackedStreamReader.h"
#include "engine/io/ForwardingStreamReader.h"
#include "engine/io/StreamIO.h"
#include "engine/thread/CriticalSection.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor {

// One reader of the pool: an archive reader that belongs to one caller at a time. The pool
// leases it under its lock; the lease ends when the caller closes its entry, or when the open
// fails (the caller then has nothing to close).
class CPooledStreamReader final : public Tavrin::IO::StreamIO::TvForwardingStreamReader {
public:
    explicit CPooledStreamReader(std::shared_ptr<Tavrin::FileArchiver::TvPackedStreamReader> reader);

    bool open(const std::u16string& name) override;
    void close() override;

    bool isLeased() const { return m_leased.load(); }
    const std::shared_ptr<Tavrin::FileArchiver::TvPackedStreamReader>& getArchiveReader() const {
        return m_reader;
    }

private:
    friend class CStreamReaderPool;
    // Under the pool lock: takes the reader when nobody holds it.
    bool tryLease();

    std::shared_ptr<Tavrin::FileArchiver::TvPackedStreamReader> m_reader;
    std::atomic<bool> m_leased{false};
};

// The readers over the data archives that every loading thread shares. `getStreamReader`
// hands out a reader nobody holds, mounting the archives once more when every reader is
// held; the new reader stays in the pool.
class CStreamReaderPool {
public:
    using MountFunction = std::function<std::shared_ptr<Tavrin::FileArchiver::TvPackedStreamReader>()>;

    explicit CStreamReaderPool(MountFunction mount);
    CStreamReaderPool(const CStreamReaderPool&) = delete;
    CStreamReaderPool& operator=(const CStreamReaderPool&) = delete;

    // Adds an already mounted reader (not leased).
    void add(std::shared_ptr<Tavrin::FileArchiver::TvPackedStreamReader> reader);
    // A leased reader with no entry open; null when a further mount failed. The caller opens
    // one entry on it and closes it again, which returns it to the pool.
    CPooledStreamReader* getStreamReader() { return leaseStreamReader().get(); }
    // The same, sharing ownership with the pool (for holders that may outlive the pool).
    std::shared_ptr<CPooledStreamReader> leaseStreamReader();
    // The pool's first reader (null when empty), not leased.
    std::shared_ptr<CPooledStreamReader> front() const;
    size_t size() const;
    void clear();

private:
    MountFunction m_mount;
    mutable Tavrin::Thread::TvCriticalSection m_lock;
    std::vector<std::shared_ptr<CPooledStreamReader>> m_readers;
};

// A reader for holders that keep one for a long time (the font loader): each open borrows a
// reader of the pool for that entry and the close gives it back, so the holder never keeps a
// reader another thread was handed.
class CBorrowingStreamReader final : public Tavrin::IO::StreamIO::ITavrinStreamReader {
public:
    explicit CBorrowingStreamReader(CStreamReaderPool& pool) : m_pool(pool) {}
    ~CBorrowingStreamReader() override { close(); }

    bool open(const std::u16string& name) override;
    void close() override;
    bool isOpen() const override { return m_current != nullptr && m_current->isOpen(); }
    std::u16string getName() const override { return m_current ? m_current->getName() : std::u16string(); }
    uint32_t getSize() override { return m_current ? m_current->getSize() : 0; }
    bool readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count = nullptr) override;
    bool read(void* buffer, uint32_t size, uint32_t* count = nullptr) override;
    bool setPosition(int32_t offset) override { return m_current && m_current->setPosition(offset); }
    bool getPosition(uint32_t& position) override { return m_current && m_current->getPosition(position); }
    bool seek(int32_t delta) override { return m_current && m_current->seek(delta); }
    bool seekToBegin() override { return m_current && m_current->seekToBegin(); }
    bool seekToEnd() override { return m_current && m_current->seekToEnd(); }

private:
    CStreamReaderPool& m_pool;
    CPooledStreamReader* m_current = nullptr;
};

} // namespace Fenmoor
