#pragma once

#include "engine/io/StreamIO.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Test {

// Archive entries held in memory behind the stream reader interface, behaving like an archive
// entry or a file: reading at the end reports false with a count of 0. It records every name
// it was asked to open and can be told to fail every read that reaches past a byte offset.
class MemoryArchive final : public IO::StreamIO::ITavrinStreamReader {
public:
    MemoryArchive() = default;
    // One entry that answers to any name: the bytes of a single file.
    explicit MemoryArchive(std::vector<uint8_t> anyName) : m_anyName(std::move(anyName)) {}

    std::map<std::u16string, std::vector<uint8_t>> entries;
    std::vector<std::u16string> opened; // every name asked for, opened or not

    MemoryArchive& add(std::u16string name, std::vector<uint8_t> bytes) {
        entries[std::move(name)] = std::move(bytes);
        return *this;
    }
    void failReadsPast(uint32_t offset) { m_failPast = offset; }
    int openCount(const std::u16string& name) const {
        auto it = m_opens.find(name);
        return it == m_opens.end() ? 0 : it->second;
    }
    int closeCount() const { return m_closes; }

    bool open(const std::u16string& name) override {
        opened.push_back(name);
        auto it = entries.find(name);
        std::vector<uint8_t>* entry = it != entries.end() ? &it->second : (m_anyName ? &*m_anyName : nullptr);
        if (m_current != nullptr || entry == nullptr) {
            return false;
        }
        ++m_opens[name];
        m_name = name;
        m_current = entry;
        m_position = 0;
        return true;
    }
    void close() override {
        ++m_closes;
        m_current = nullptr;
    }
    bool isOpen() const override { return m_current != nullptr; }
    std::u16string getName() const override { return m_name; }
    uint32_t getSize() override { return m_current ? static_cast<uint32_t>(m_current->size()) : 0; }
    bool readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count) override {
        const uint32_t n = size != 0 ? size : getSize();
        buffer.assign(n, 0);
        return n != 0 && read(buffer.data(), n, count);
    }
    bool read(void* buffer, uint32_t size, uint32_t* count) override {
        if (count) {
            *count = 0;
        }
        if (!m_current || static_cast<uint64_t>(m_position) + size > m_failPast) {
            return false;
        }
        const uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(m_current->size()) - m_position);
        if (n > 0) {
            std::memcpy(buffer, m_current->data() + m_position, n);
        }
        m_position += n;
        if (count) {
            *count = n;
        }
        return n > 0;
    }
    bool setPosition(int32_t offset) override {
        if (!m_current || offset < 0 || static_cast<size_t>(offset) > m_current->size()) {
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

private:
    std::optional<std::vector<uint8_t>> m_anyName;
    std::map<std::u16string, int> m_opens;
    int m_closes = 0;
    std::vector<uint8_t>* m_current = nullptr;
    std::u16string m_name;
    uint32_t m_position = 0;
    std::atomic<uint64_t> m_failPast{UINT64_MAX}; // set by a test while a stream reads
};

} // namespace Tavrin::Test
