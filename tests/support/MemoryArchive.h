#pragma once

#include "tests/support/MemoryReaderBase.h"

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Test {

// Archive entries held in memory behind the stream reader interface, behaving like an archive
// entry or a file: reading at the end reports false with a count of 0. It records every name
// it was asked to open and can be told to fail every read that reaches past a byte offset.
class MemoryArchive final : public MemoryReaderBase {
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
        const std::vector<uint8_t>* entry =
            it != entries.end() ? &it->second : (m_anyName ? &*m_anyName : nullptr);
        if (!openBytes(name, entry)) {
            return false;
        }
        ++m_opens[name];
        return true;
    }
    void close() override {
        ++m_closes;
        MemoryReaderBase::close();
    }

private:
    bool readAllowed(uint32_t position, uint32_t size) const override {
        return static_cast<uint64_t>(position) + size <= m_failPast;
    }

    std::optional<std::vector<uint8_t>> m_anyName;
    std::map<std::u16string, int> m_opens;
    int m_closes = 0;
    std::atomic<uint64_t> m_failPast{UINT64_MAX}; // set by a test while a stream reads
};

} // namespace Tavrin::Test
