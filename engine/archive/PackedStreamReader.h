#pragma once

#include "engine/archive/ArchiveData.h"
#include "engine/io/StreamIO.h"
#include "engine/system/SharedVectorPtr.h"
#include "engine/thread/CriticalSection.h"

#include <string>
#include <vector>

namespace Tavrin::FileArchiver {

// A stream reader over one archive entry at a time, found by name in a list of mounted
// archives; archives mounted later override earlier ones. open, close and mounting are
// serialised by the reader's lock; reads and moves take none, so one reader serves one thread
// at a time (each reader owns its own archive files).
class TvPackedStreamReader : public IO::StreamIO::ITavrinStreamReader {
public:
    TvPackedStreamReader() = default;
    ~TvPackedStreamReader() override;
    TvPackedStreamReader(const TvPackedStreamReader&) = delete;
    TvPackedStreamReader& operator=(const TvPackedStreamReader&) = delete;

    // Mounts each archive in list order with the scrambling key; a non-zero lowerCase makes
    // stored and looked-up names lower-case. 0 on success (also for an empty list);
    // kArchiveMountFailed when one fails: those before it stay mounted, the rest are not tried.
    uint32_t openArchives(const std::vector<std::u16string>& fileNames, uint8_t key, uint8_t lowerCase);
    // Mounts the archives another reader has mounted, in its order and with its key and case
    // rule, each file opened again for this reader while the index and resident data are
    // shared with it. 0 on success; kArchiveMountFailed as openArchives.
    uint32_t shareArchives(const TvPackedStreamReader& mounted);
    // After a failed mount: the archive that failed, by the name it was given, and why
    // ("short header"); both empty after a success.
    const std::u16string& getFailedArchive() const { return m_failedArchive; }
    const std::u16string& getMountFailure() const { return m_mountFailure; }

    // Opens an entry; slashes count as backslashes. Fails while an entry is open.
    bool open(const std::u16string& name) override;
    void close() override;
    bool isOpen() const override;
    std::u16string getName() const override;
    uint32_t getSize() override;
    // Resizes the vector to `size` (or the entry's size when 0) and reads into it; an empty
    // result is true without reading.
    bool readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count = nullptr) override;
    // Reads from the entry's position, never past its end; false at the end.
    bool read(void* buffer, uint32_t size, uint32_t* count = nullptr) override;
    // Positions within the entry: 0 to its size inclusive.
    bool setPosition(int32_t offset) override;
    bool getPosition(uint32_t& position) override;
    bool seek(int32_t delta) override;
    bool seekToBegin() override;
    bool seekToEnd() override;

    const System::shared_vector_ptr<TvArchiveData>& getArchives() const { return m_archives; }

private:
    mutable Thread::TvCriticalSection m_lock;
    uint8_t m_lowerCase = 0;
    System::shared_vector_ptr<TvArchiveData> m_archives;
    std::vector<std::u16string> m_archiveNames; // as given, for failure messages
    std::u16string m_failedArchive;
    std::u16string m_mountFailure;
    std::u16string m_name;
    TvArchiveData* m_open = nullptr;
};

} // namespace Tavrin::FileArchiver
