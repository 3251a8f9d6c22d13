#pragma once

#include "engine/io/StreamIO.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Tavrin::Test {

// A stream reader over bytes held in memory: the reading and positioning the in-memory test
// archives share. A subclass finds the bytes of a name and hands them to `openBytes`. Reading
// at the end reports false with a count of 0; a read of zero bytes succeeds only where the
// subclass asks for it (a file read of nothing does, an archive entry's does not).
class MemoryReaderBase : public IO::StreamIO::ITavrinStreamReader {
public:
    void close() override { m_current = nullptr; }
    bool isOpen() const override { return m_current != nullptr; }
    std::u16string getName() const override { return m_name; }
    uint32_t getSize() override { return m_current ? static_cast<uint32_t>(m_current->size()) : 0; }
    bool readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count) override {
        const uint32_t n = size != 0 ? size : getSize();
        buffer.assign(n, 0);
        return (n != 0 || m_emptyReadSucceeds) && read(buffer.data(), n, count);
    }
    bool read(void* buffer, uint32_t size, uint32_t* count) override {
        if (count != nullptr) {
            *count = 0;
        }
        if (m_current == nullptr || !readAllowed(m_position, size)) {
            return false;
        }
        const uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(m_current->size()) - m_position);
        if (n > 0) {
            std::memcpy(buffer, m_current->data() + m_position, n);
        }
        m_position += n;
        if (count != nullptr) {
            *count = n;
        }
        return n > 0 || (size == 0 && m_emptyReadSucceeds);
    }
    bool setPosition(int32_t offset) override {
        if (m_current == nullptr || offset < 0 || static_cast<size_t>(offset) > m_current->size()) {
            return false;
        }
        m_position = static_cast<uint32_t>(offset);
        return true;
    }
    bool getPosition(uint32_t& position) override {
        position = m_position;
        return m_current != nullptr;
    }
    bool seek(int32_t delta) override { return setPosition(static_cast<int32_t>(m_position) + delta); }
    bool seekToBegin() override { return setPosition(0); }
    bool seekToEnd() override { return m_current && setPosition(static_cast<int32_t>(m_current->size())); }

protected:
    explicit MemoryReaderBase(bool emptyReadSucceeds = false) : m_emptyReadSucceeds(emptyReadSucceeds) {}

    // Opens the bytes under the name; false while another entry is open or for null bytes.
    bool openBytes(const std::u16string& name, const std::vector<uint8_t>* bytes) {
        if (m_current != nullptr || bytes == nullptr) {
            return false;
        }
        m_current = bytes;
        m_name = name;
        m_position = 0;
        return true;
    }
    bool hasOpenEntry() const { return m_current != nullptr; }
    // Whether a read of `size` bytes at `position` may go ahead; a subclass can fail reads.
    virtual bool readAllowed(uint32_t /*position*/, uint32_t /*size*/) const { return true; }

private:
    const bool m_emptyReadSucceeds;
    const std::vector<uint8_t>* m_current = nullptr;
    std::u16string m_name;
    uint32_t m_position = 0;
};

} // namespace Tavrin::Test
