/*
 * Keeps a byte buffer that is either appended to or read from a moving position, so one serialize
 * call serves both directions. A failed read marks the object and moves the position to the end,
 * so later reads find no data; clear and setMode lift that state. Counts and terminators are
 * checked against the bytes left before they are relied on.
 */
#include "engine/serialization/Serializer.h"

namespace Tavrin::Serialization {

void TvSerializer::clear() {
    m_buffer.clear();
    m_readPosition = 0;
    m_writing = 1;
    m_failed = false;
}

void TvSerializer::setMode(bool writing) {
    m_writing = writing ? 1 : 0;
    m_readPosition = 0;
    m_failed = false;
    // Switching to reading keeps the bytes, so what was just written can be read back from the
    // start.
    if (writing) {
        m_buffer.clear();
    }
}

uint32_t TvSerializer::getPosition() const {
    return isWriting() ? size() : m_readPosition;
}

TvSerializer& TvSerializer::assign(const TvSerializer& other) {
    if (&other != this) {
        m_buffer = other.m_buffer;
        m_writing = other.m_writing;
        m_failed = other.m_failed;
    }
    // A source in write mode reports its end as its position, so the copy starts there too.
    m_readPosition = other.getPosition();
    if (m_readPosition > size()) {
        m_readPosition = size();
    }
    return *this;
}

void TvSerializer::fail() {
    m_failed = true;
    m_readPosition = size();
}

bool TvSerializer::readBytes(void* out, size_t n) {
    if (isWriting() || n > remaining()) {
        fail();
        // The caller gets zeros rather than leftovers or a partly filled value.
        std::memset(out, 0, n);
        return false;
    }
    std::memcpy(out, m_buffer.data() + m_readPosition, n);
    m_readPosition += static_cast<uint32_t>(n);
    return true;
}

bool TvSerializer::countFits(uint32_t count, uint64_t elementSize) {
    // The product is taken in 64 bits: 0x40000000 elements of 8 bytes would wrap to 0 in 32.
    // Testing m_failed stops a count whose own read failed from passing as a valid 0.
    if (m_failed || static_cast<uint64_t>(count) * elementSize > remaining()) {
        fail();
        return false;
    }
    return true;
}

void TvSerializer::writeString(const std::u16string& text) {
    for (char16_t unit : text) {
        write(static_cast<uint16_t>(unit));
    }
    // This 0 unit is the only end mark, so the text itself must not contain one.
    write(uint16_t{0});
}

void TvSerializer::readString(std::u16string& text) {
    text.clear();
    const uint8_t* data = m_buffer.data();
    // Reads low byte first. Bytes 41 00 00 00 give one unit, 0x0041, and advance by 4; running out
    // before a 0 unit discards the text and fails.
    for (uint32_t i = m_readPosition; !isWriting() && i + 1 < size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0) {
            m_readPosition = i + 2;
            return;
        }
        text.push_back(unit);
    }
    text.clear();
    fail();
}

TvSerializer& TvSerializer::serialize(std::u16string& text) {
    if (isWriting()) {
        writeString(text);
    } else {
        std::u16string value;
        readString(value);
        text = std::move(value);
    }
    return *this;
}

TvSerializer& TvSerializer::serialize(std::string& text) {
    if (isWriting()) {
        m_buffer.insert(m_buffer.end(), text.begin(), text.end());
        m_buffer.push_back(0);
        return *this;
    }
    const uint8_t* begin = m_buffer.data() + m_readPosition;
    const auto* end =
        remaining() == 0 ? nullptr : static_cast<const uint8_t*>(std::memchr(begin, 0, remaining()));
    if (!end) {
        text.clear();
        fail();
        return *this;
    }
    text.assign(reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin));
    // The extra 1 skips the terminator: "ab" advances by 3.
    m_readPosition += static_cast<uint32_t>(end - begin) + 1;
    return *this;
}

TvSerializer& TvSerializer::serialize(std::vector<bool>& flags) {
    uint32_t count = static_cast<uint32_t>(flags.size());
    serializeValue(count);
    if (isWriting()) {
        for (bool flag : flags) {
            m_buffer.push_back(flag ? 1 : 0);
        }
        return *this;
    }
    // Checked before the vector grows, so a corrupt count cannot cause a huge allocation.
    if (!countFits(count, 1)) {
        flags.clear();
        return *this;
    }
    flags.assign(count, false);
    for (uint32_t i = 0; i < count; ++i) {
        flags[i] = m_buffer[m_readPosition + i] != 0;
    }
    m_readPosition += count;
    return *this;
}

} // namespace Tavrin::Serialization
