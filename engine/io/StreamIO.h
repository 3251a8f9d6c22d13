/*
 * Declares the interfaces through which code reads and writes streams without knowing what lies
 * behind them. A stream is opened by name, then read or written at a current position that the
 * seek calls move, and closed. Transfers come in a vector form and a raw-pointer form, and the
 * optional count carries the number of bytes moved back to the caller.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::IO::StreamIO {

// The stream abstraction shared by files and archive entries. Operations report success as
// booleans and never throw; sizes and positions are 32-bit.
class ITavrinStreamReader {
public:
    virtual ~ITavrinStreamReader() = default;
    virtual bool open(const std::u16string& name) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual std::u16string getName() const = 0;
    virtual uint32_t getSize() = 0;
    virtual bool readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count = nullptr) = 0;
    // Goes through the virtual read, so a class that overrides read alone, as the forwarding
    // reader does, changes this call too.
    virtual bool readData(void* buffer, uint32_t size, uint32_t* count = nullptr) {
        return read(buffer, size, count);
    }
    virtual bool read(void* buffer, uint32_t size, uint32_t* count = nullptr) = 0;
    // The offset is signed: 2,147,483,647 is the largest position that can be passed, while
    // getPosition reports an unsigned one.
    virtual bool setPosition(int32_t offset) = 0;
    virtual bool getPosition(uint32_t& position) = 0;
    virtual bool seek(int32_t delta) = 0;
    virtual bool seekToBegin() = 0;
    virtual bool seekToEnd() = 0;
};

// The operations shared with the reader must keep the same signatures, constness included;
// otherwise one override in a class built on ITavrinStreamIO would no longer serve both bases.
class ITavrinStreamWriter {
public:
    virtual ~ITavrinStreamWriter() = default;
    virtual bool open(const std::u16string& name) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual uint32_t getSize() = 0;
    virtual bool writeBuffer(const std::vector<uint8_t>& buffer, uint32_t size,
                             uint32_t* count = nullptr) = 0;
    virtual bool writeData(const void* buffer, uint32_t size, uint32_t* count = nullptr) {
        return write(buffer, size, count);
    }
    virtual bool write(const void* buffer, uint32_t size, uint32_t* count = nullptr) = 0;
    virtual bool setPosition(int32_t offset) = 0;
    virtual bool getPosition(uint32_t& position) = 0;
    virtual bool seek(int32_t delta) = 0;
    virtual bool seekToBegin() = 0;
    virtual bool seekToEnd() = 0;
};

// Both sides at once (reader first, writer second); a class implementing it defines each
// shared operation once.
class ITavrinStreamIO : public ITavrinStreamReader, public ITavrinStreamWriter {
public:
    using ITavrinStreamReader::close;
    using ITavrinStreamReader::getPosition;
    using ITavrinStreamReader::getSize;
    using ITavrinStreamReader::isOpen;
    using ITavrinStreamReader::open;
    using ITavrinStreamReader::seek;
    using ITavrinStreamReader::seekToBegin;
    using ITavrinStreamReader::seekToEnd;
    using ITavrinStreamReader::setPosition;
};

} // namespace Tavrin::IO::StreamIO
