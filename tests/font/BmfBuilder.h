/*
 * Each block method fills a local body vector and hands it to one shared writer, which appends it
 * to the byte buffer behind its type and length. Calls chain and blocks land in call order, with
 * no check on order, repeats or agreement between blocks, so a test can also compose malformed
 * input.
 */
#pragma once

// Builds binary bitmap-font descriptions in memory, block by block, for the loader tests.

#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Test {

class BmfBuilder {
public:
    explicit BmfBuilder(uint8_t version = 3) : m_bytes{'B', 'M', 'F', version} {}

    BmfBuilder& info(uint16_t fontSize) {
        std::vector<uint8_t> b;
        put16(b, fontSize);
        // With the two size bytes this makes a 16-byte body: flags, charset, stretch 100,
        // antialiasing, four paddings, two spacings, outline, then the null-terminated name.
        b.insert(b.end(), {0x03, 0, 100, 0, 1, 0, 0, 0, 0, 1, 1, 0, 'T', 0});
        return block(1, b);
    }
    BmfBuilder& common(uint16_t lineHeight, uint16_t base, uint16_t pages) {
        std::vector<uint8_t> b;
        put16(b, lineHeight);
        put16(b, base);
        put16(b, 256);
        put16(b, 256);
        put16(b, pages);
        b.insert(b.end(), {0, 0, 4, 4, 4});
        return block(2, b);
    }
    BmfBuilder& pages(const std::vector<std::string>& names) {
        std::vector<uint8_t> b;
        for (const std::string& n : names) {
            b.insert(b.end(), n.begin(), n.end());
            b.push_back(0);
        }
        return block(3, b);
    }
    struct Glyph {
        uint32_t id;
        uint16_t x, y, width, height;
        int16_t xOffset, yOffset, xAdvance;
        uint8_t page;
        // 15 sets all four channel bits.
        uint8_t channel = 15;
    };
    BmfBuilder& chars(const std::vector<Glyph>& glyphs) {
        std::vector<uint8_t> b;
        for (const Glyph& g : glyphs) {
            put32(b, g.id);
            put16(b, g.x);
            put16(b, g.y);
            put16(b, g.width);
            put16(b, g.height);
            put16(b, static_cast<uint16_t>(g.xOffset));
            put16(b, static_cast<uint16_t>(g.yOffset));
            // Negative values go out as two's complement, so -1 becomes FF FF. Each record totals
            // 20 bytes.
            put16(b, static_cast<uint16_t>(g.xAdvance));
            b.push_back(g.page);
            b.push_back(g.channel);
        }
        return block(4, b);
    }
    BmfBuilder& block(uint8_t type, const std::vector<uint8_t>& body) {
        m_bytes.push_back(type);
        // The length excludes the five header bytes: two glyphs give 40.
        put32(m_bytes, static_cast<uint32_t>(body.size()));
        m_bytes.insert(m_bytes.end(), body.begin(), body.end());
        return *this;
    }
    // Adds no header, so it can write truncated or inconsistent data.
    BmfBuilder& raw(const std::vector<uint8_t>& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    std::vector<uint8_t> bytes() const { return m_bytes; }

private:
    static void put16(std::vector<uint8_t>& b, uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void put32(std::vector<uint8_t>& b, uint32_t v) {
        // put16 drops the upper half, so 0x01020304 is stored as 04 03 02 01.
        put16(b, v);
        put16(b, v >> 16);
    }
    std::vector<uint8_t> m_bytes;
};

} // namespace Tavrin::Test
