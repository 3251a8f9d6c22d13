#pragma once

#include "game/core/script/ScriptError.h"
#include "game/core/script/ScriptReaderProvider.h"

#include <lua5.1/lua.hpp>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Fenmoor::Test {

inline std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Named entries in memory, read through stream readers like an archive.
class MemoryArchive {
public:
    void put(const std::u16string& name, const std::string& text) {
        std::lock_guard lock(m_mutex);
        m_entries[name] = bytesOf(text);
    }
    bool get(const std::u16string& name, std::vector<uint8_t>& bytes) const {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(name);
        if (it == m_entries.end()) {
            return false;
        }
        bytes = it->second;
        return true;
    }
    bool has(const std::u16string& name) const {
        std::lock_guard lock(m_mutex);
        return m_entries.count(name) != 0;
    }
    int opens() const { return m_opens; }
    void countOpen() { ++m_opens; }

private:
    mutable std::mutex m_mutex;
    std::map<std::u16string, std::vector<uint8_t>> m_entries;
    int m_opens = 0;
};

class MemoryArchiveReader final : public Tavrin::IO::StreamIO::ITavrinStreamReader {
public:
    explicit MemoryArchiveReader(std::shared_ptr<MemoryArchive> archive, bool taken = false)
        : m_archive(std::move(archive)), m_taken(taken) {}

    bool open(const std::u16string& name) override {
        if (m_open || m_taken || !m_archive->get(name, m_bytes)) {
            return false;
        }
        m_archive->countOpen();
        m_open = true;
        m_name = name;
        m_position = 0;
        return true;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    std::u16string getName() const override { return m_name; }
    uint32_t getSize() override { return m_open ? static_cast<uint32_t>(m_bytes.size()) : 0; }
    bool readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count) override {
        const uint32_t n = size != 0 ? size : getSize();
        buffer.assign(n, 0);
        return read(buffer.data(), n, count);
    }
    bool read(void* buffer, uint32_t size, uint32_t* count) override {
        if (!m_open) {
            return false;
        }
        const uint32_t left = static_cast<uint32_t>(m_bytes.size()) - m_position;
        const uint32_t n = size < left ? size : left;
        if (n > 0) {
            std::memcpy(buffer, m_bytes.data() + m_position, n);
        }
        m_position += n;
        if (count) {
            *count = n;
        }
        return n == size;
    }
    bool setPosition(int32_t offset) override {
        if (!m_open || offset < 0 || static_cast<size_t>(offset) > m_bytes.size()) {
            return false;
        }
        m_position = static_cast<uint32_t>(offset);
        return true;
    }
    bool getPosition(uint32_t& position) override {
        position = m_position;
        return m_open;
    }
    bool seek(int32_t delta) override { return setPosition(static_cast<int32_t>(m_position) + delta); }
    bool seekToBegin() override { return setPosition(0); }
    bool seekToEnd() override { return setPosition(static_cast<int32_t>(m_bytes.size())); }

private:
    std::shared_ptr<MemoryArchive> m_archive;
    std::vector<uint8_t> m_bytes;
    std::u16string m_name;
    uint32_t m_position = 0;
    bool m_open = false;
    bool m_taken = false;
};

// Hands out readers over a memory archive; the first `busyReaders` readers behave as if another
// thread had taken them before the caller could open them.
class MemoryReaderProvider final : public IScriptReaderProvider {
public:
    explicit MemoryReaderProvider(std::shared_ptr<MemoryArchive> archive, int busyReaders = 0)
        : m_archive(std::move(archive)), m_busy(busyReaders) {}

    std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> getStreamReader() override {
        ++m_handedOut;
        const bool taken = m_busy > 0;
        if (taken) {
            --m_busy;
        }
        return std::make_shared<MemoryArchiveReader>(m_archive, taken);
    }
    bool hasEntry(const std::u16string& name) override { return m_archive->has(name); }
    int handedOut() const { return m_handedOut; }

private:
    std::shared_ptr<MemoryArchive> m_archive;
    int m_busy;
    int m_handedOut = 0;
};

// Records every script error for the life of the object instead of ending the process.
class ScriptErrorRecorder {
public:
    ScriptErrorRecorder() : m_scope([this](const ScriptError& error) { m_errors.push_back(error); }) {}
    const std::vector<ScriptError>& errors() const { return m_errors; }

private:
    std::vector<ScriptError> m_errors;
    CScopedScriptErrorHandler m_scope;
};

} // namespace Fenmoor::Test
