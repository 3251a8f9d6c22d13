/*
 * Serves one fixed byte vector through the stream reader interface, whatever name it is opened
 * under. Opening rewinds to the start, and reads and seeks then move one shared position that
 * stays between 0 and the byte count. Closing keeps the bytes, so the reader can be opened again.
 */
#pragma once

#include "engine/io/StreamIO.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Tavrin::Test {

// A stream reader over bytes in memory, behaving like a file stream: reading at the end
// reports false with a count of 0.
class MemoryStreamReader final : public IO::StreamIO::ITavrinStreamReader {
public:
    explicit MemoryStreamReader(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

    bool open(const std::u16string& name) override {
        if (m_open) {
            return false;
        }
        m_open = true;
        m_name = name;
        m_position = 0;
        return true;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    std::u16string getName() const override { return m_name; }
    uint32_t getSize() override { return m_open ? static_cast<uint32_t>(m_bytes.size()) : 0; }
    // A size of 0 asks for the whole stream's length, wherever the position is. The buffer keeps
    // the requested length after a short read: with 10 bytes, position 8 and size 4, the count is
    // 2 and the last two bytes stay zero.
    bool readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count) override {
        uint32_t n = size != 0 ? size : getSize();
        if (n == 0) {
            return false;
        }
        buffer.assign(n, 0);
        return read(buffer.data(), n, count);
    }
    bool read(void* buffer, uint32_t size, uint32_t* count) override {
        if (!m_open) {
            return false;
        }
        // The subtraction cannot wrap, because setPosition refuses offsets beyond the end and a
        // read advances by no more than what is left.
        const uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(m_bytes.size()) - m_position);
        if (n > 0) {
            std::memcpy(buffer, m_bytes.data() + m_position, n);
        }
        m_position += n;
        if (count) {
            *count = n;
        }
        return n > 0;
    }
    // The end itself is a valid position; a refused offset leaves the position unchanged.
    bool setPosition(int32_t offset) override {
        if (!m_open || offset < 0 || static_cast<size_t>(offset) > m_bytes.size()) {
            return false;
        }
        m_position = static_cast<uint32_t>(offset);
        return true;
    }
    bool getPosition(uint32_t& position) override {
        if (!m_open) {
            return false;
        }
        position = m_position;
        return true;
    }
    bool seek(int32_t delta) override { return setPosition(static_cast<int32_t>(m_position) + delta); }
    bool seekToBegin() override { return setPosition(0); }
    bool seekToEnd() override { return setPosition(static_cast<int32_t>(m_bytes.size())); }

private:
    std::vector<uint8_t> m_bytes;
    std::u16string m_name;
    uint32_t m_position = 0;
    bool m_open = false;
};

} // namespace Tavrin::Test
