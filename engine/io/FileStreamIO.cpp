#include "engine/io/FileStreamIO.h"

#include "engine/io/FileUtility.h"
#include "engine/io/Path.h"

#include <algorithm>
#include <cstring>

namespace Tavrin::IO::StreamIO {

TvFileStreamIO::~TvFileStreamIO() {
    close();
}

bool TvFileStreamIO::open(const std::u16string& name) {
    return openWith(name, Platform::FileAccess::ReadWrite);
}

bool TvFileStreamIO::openReadOnly(const std::u16string& name) {
    return openWith(name, Platform::FileAccess::Read);
}

bool TvFileStreamIO::openWith(const std::u16string& name, Platform::FileAccess access) {
    Thread::TvCriticalLock lock(m_lock);
    if (m_file) {
        return false;
    }
    auto file = Platform::File::open(getFullPath(name), access, Platform::FileDisposition::OpenExisting);
    if (!file) {
        return false;
    }
    m_file = std::move(file);
    m_name = name;
    return true;
}

void TvFileStreamIO::close() {
    Thread::TvCriticalLock lock(m_lock);
    if (m_file) {
        m_file.reset();
        m_name.clear();
    }
}

bool TvFileStreamIO::isOpen() const {
    return m_file != nullptr;
}

std::u16string TvFileStreamIO::getName() const {
    return m_name;
}

uint32_t TvFileStreamIO::getSize() {
    return static_cast<uint32_t>(getSize64());
}

uint64_t TvFileStreamIO::getSize64() {
    if (!m_file) {
        return 0;
    }
    return m_file->size().value_or(0);
}

bool TvFileStreamIO::readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count) {
    if (!m_file) {
        return false;
    }
    const uint32_t n = size != 0 ? size : getSize();
    if (n == 0) {
        return false;
    }
    buffer.resize(n);
    return read(buffer.data(), n, count);
}

bool TvFileStreamIO::read(void* buffer, uint32_t size, uint32_t* count) {
    if (!m_file) {
        return false;
    }
    uint32_t done = 0;
    if (!m_file->read(buffer, size, done)) {
        return false;
    }
    if (count) {
        *count = done;
    }
    return done > 0;
}

bool TvFileStreamIO::writeBuffer(const std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count) {
    if (!m_file || buffer.empty()) {
        return false;
    }
    const uint32_t available = static_cast<uint32_t>(std::min<size_t>(buffer.size(), UINT32_MAX));
    const uint32_t n = size == 0 ? available : std::min(available, size);
    return write(buffer.data(), n, count);
}

bool TvFileStreamIO::write(const void* buffer, uint32_t size, uint32_t* count) {
    if (!m_file || size == 0) {
        return false;
    }
    uint32_t done = 0;
    if (!m_file->write(buffer, size, done)) {
        return false;
    }
    if (count) {
        *count = done;
    }
    return true;
}

bool TvFileStreamIO::moveTo(int64_t offset, Platform::SeekOrigin origin) {
    return m_file && m_file->seek(offset, origin).has_value();
}

bool TvFileStreamIO::setPosition(int32_t offset) {
    return moveTo(offset, Platform::SeekOrigin::Begin);
}

bool TvFileStreamIO::getPosition(uint32_t& position) {
    if (!m_file) {
        return false;
    }
    auto current = m_file->seek(0, Platform::SeekOrigin::Current);
    if (!current) {
        return false;
    }
    position = static_cast<uint32_t>(*current);
    return true;
}

bool TvFileStreamIO::seek(int32_t delta) {
    return moveTo(delta, Platform::SeekOrigin::Current);
}

bool TvFileStreamIO::seekToBegin() {
    return moveTo(0, Platform::SeekOrigin::Begin);
}

bool TvFileStreamIO::seekToEnd() {
    return moveTo(0, Platform::SeekOrigin::End);
}

std::shared_ptr<TvFileStreamIO> TvFileStreamIO::createInstance() const {
    return std::make_shared<TvFileStreamIO>();
}

bool TvFileStreamIO::createFile(const std::u16string& path) {
    return IO::createFile(path);
}

bool TvFileStreamIO::deleteFile(const std::u16string& path) {
    return IO::deleteFile(path);
}

bool TvFileStreamIO::readString(std::u16string& text) {
    text.clear();
    uint32_t start = 0;
    if (!m_file || !getPosition(start)) {
        return false;
    }
    std::vector<uint8_t> bytes;
    bool terminated = false;
    uint8_t block[256];
    uint32_t done = 0;
    while (!terminated && read(block, sizeof block, &done)) {
        bytes.insert(bytes.end(), block, block + done);
        for (size_t i = text.size() * 2; i + 1 < bytes.size(); i += 2) {
            const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
            if (unit == 0) {
                terminated = true;
                break;
            }
            text.push_back(unit);
        }
    }
    const uint64_t end = start + 2ull * (text.size() + (terminated ? 1 : 0));
    moveTo(static_cast<int64_t>(end), Platform::SeekOrigin::Begin);
    return terminated || !text.empty();
}

bool TvFileStreamIO::writeString(const std::u16string& text, bool withTerminator) {
    std::vector<uint8_t> bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    if (withTerminator) {
        bytes.push_back(0);
        bytes.push_back(0);
    }
    if (bytes.size() > UINT32_MAX) {
        return false;
    }
    return write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool TvFileStreamIO::setEndOfFile() {
    return m_file && m_file->truncateHere();
}

bool TvFileStreamIO::flush() {
    return m_file && m_file->flush();
}

} // namespace Tavrin::IO::StreamIO
