#pragma once

#include "engine/io/StreamIO.h"
#include "engine/thread/CriticalSection.h"
#include "platform/File.h"

#include <memory>

namespace Tavrin::IO::StreamIO {

// An ordinary file as reader and writer at once. `open` and `close` are serialised by the
// stream's lock; reads, writes and moves take none, so one stream serves one thread at a time.
// Every operation but open, close, getName, isOpen and the file helpers fails (false, or a
// size of 0) while no file is open.
class TvFileStreamIO : public ITavrinStreamIO {
public:
    TvFileStreamIO() = default;
    ~TvFileStreamIO() override;
    TvFileStreamIO(const TvFileStreamIO&) = delete;
    TvFileStreamIO& operator=(const TvFileStreamIO&) = delete;

    // Opens an existing file for reading and writing (a stream never creates a file: writers
    // call createFile first). Fails while a file is open, leaving that one open.
    bool open(const std::u16string& name) override;
    // The same for a file that will only be read: archives and every other read-only use go
    // through here, so a read-only installation still works.
    bool openReadOnly(const std::u16string& name);
    void close() override;
    bool isOpen() const override;
    // The name exactly as given to open; empty while closed.
    std::u16string getName() const override;
    // The low 32 bits of the file's size.
    uint32_t getSize() override;
    // The whole size, for callers that check offsets against the real file.
    uint64_t getSize64();

    // Reads into the vector resized to `size` bytes (or the file's size when 0).
    bool readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count = nullptr) override;
    // True only when at least one byte was read: the end of the file reads as false, count 0.
    bool read(void* buffer, uint32_t size, uint32_t* count = nullptr) override;
    // Writes the first min(vector size, size) bytes, or the whole vector when size is 0.
    bool writeBuffer(const std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count = nullptr) override;
    // False for 0 bytes.
    bool write(const void* buffer, uint32_t size, uint32_t* count = nullptr) override;

    bool setPosition(int32_t offset) override;
    bool getPosition(uint32_t& position) override;
    bool seek(int32_t delta) override;
    bool seekToBegin() override;
    bool seekToEnd() override;

    virtual std::shared_ptr<TvFileStreamIO> createInstance() const;
    virtual bool createFile(const std::u16string& path);
    virtual bool deleteFile(const std::u16string& path);
    // Strings as UTF-16LE code units: writeString writes the units (and a zero unit when asked);
    // readString reads up to a zero unit or the end of the file, leaving the position after the
    // zero unit. False when nothing could be read.
    virtual bool readString(std::u16string& text);
    virtual bool writeString(const std::u16string& text, bool withTerminator);
    // Cuts the file at the current position.
    virtual bool setEndOfFile();
    // Puts what was written on the storage device before returning.
    virtual bool flush();

private:
    bool openWith(const std::u16string& name, Platform::FileAccess access);
    bool moveTo(int64_t offset, Platform::SeekOrigin origin);

    Thread::TvCriticalSection m_lock;
    std::u16string m_name;
    std::unique_ptr<Platform::File> m_file;
};

} // namespace Tavrin::IO::StreamIO
