#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// A record of an older save format written as bytes at fixed offsets, little-endian, so a test
// states the layout it expects instead of borrowing the reader's struct. Writing outside the
// image throws.
class LegacyImage {
public:
    explicit LegacyImage(size_t size) : m_bytes(size, 0) {}

    LegacyImage& u8(size_t offset, uint8_t value) { return put(offset, &value, 1); }
    LegacyImage& u32(size_t offset, uint32_t value) {
        const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                  static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        return put(offset, bytes, 4);
    }
    LegacyImage& i32(size_t offset, int32_t value) { return u32(offset, static_cast<uint32_t>(value)); }
    LegacyImage& f32(size_t offset, float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return u32(offset, bits);
    }
    // The text's UTF-16LE units, without a terminator (the image is zero where not written).
    LegacyImage& utf16(size_t offset, const std::u16string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            const uint8_t bytes[2] = {static_cast<uint8_t>(text[i]), static_cast<uint8_t>(text[i] >> 8)};
            put(offset + 2 * i, bytes, 2);
        }
        return *this;
    }

    // Other bytes (a nested record) placed at the offset.
    LegacyImage& place(size_t offset, const std::vector<uint8_t>& bytes) {
        return bytes.empty() ? *this : put(offset, bytes.data(), bytes.size());
    }
    // The image grown by the bytes, for records of variable length.
    LegacyImage& append(const std::vector<uint8_t>& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    LegacyImage& put(size_t offset, const uint8_t* bytes, size_t count) {
        if (offset + count > m_bytes.size()) {
            throw std::out_of_range("legacy image written past its end");
        }
        std::memcpy(m_bytes.data() + offset, bytes, count);
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

} // namespace Fenmoor::Test
