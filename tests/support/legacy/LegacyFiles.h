#pragma once

#include "game/data/save/SaveContainer.h"
#include "game/data/save/SaveHeader.h"
#include "game/data/save/SaveScrambling.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// Files of the older save formats for tests. Nothing in the game writes these formats.

// The header of an older file: magic "PLYR", the version, a tick byte, zeros.
inline SaveHeader legacyHeader(uint8_t version) {
    SaveHeader header = SaveHeader::current(0x5A);
    header.version = version;
    return header;
}

// A whole file of the version around the payload: version 1 unscrambled by a plain XOR, the
// others in the current container through its encoder, given the version byte.
inline std::vector<uint8_t> writeLegacyFile(uint8_t version, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> file;
    if (version == 1) {
        SaveContainer::encodeVersion1(legacyHeader(1), payload, file);
    } else {
        SaveContainer::encode(legacyHeader(version), payload, file);
    }
    return file;
}

// The payload of the hand-written version-3 container below.
inline const std::vector<uint8_t>& handWrittenPayload() {
    static const std::vector<uint8_t> payload = {'o', 'l', 'd', ' ', 's', 'a', 'v', 'e', 0x00, 0xFF};
    return payload;
}

// A version-3 container made byte by byte, with no encoder involved: the XORed header, then one
// unit per byte of a zlib stream holding a single stored (uncompressed) block of the XORed
// payload and its Adler-32. The decoder meets bytes that its own encoder never wrote.
inline std::vector<uint8_t> handWrittenVersion3Container() {
    constexpr uint8_t key = SaveScrambling::kHeaderKey;
    std::vector<uint8_t> file = {'P', 'L', 'Y', 'R', 3, 0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint8_t& byte : file) {
        byte ^= key;
    }
    std::vector<uint8_t> data;
    for (uint8_t byte : handWrittenPayload()) {
        data.push_back(static_cast<uint8_t>(byte ^ key));
    }
    // zlib header: deflate with a 32 KiB window, no dictionary, check bits making 0x7801 a
    // multiple of 31.
    std::vector<uint8_t> stream = {0x78, 0x01};
    // The final block, stored: length and its complement, little-endian, then the bytes.
    const auto length = static_cast<uint16_t>(data.size());
    stream.push_back(0x01);
    stream.push_back(static_cast<uint8_t>(length));
    stream.push_back(static_cast<uint8_t>(length >> 8));
    stream.push_back(static_cast<uint8_t>(~length));
    stream.push_back(static_cast<uint8_t>(~length >> 8));
    stream.insert(stream.end(), data.begin(), data.end());
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t adler = b << 16 | a;
    for (int shift = 24; shift >= 0; shift -= 8) {
        stream.push_back(static_cast<uint8_t>(adler >> shift));
    }
    for (uint8_t byte : stream) {
        const auto product = static_cast<uint16_t>(byte * SaveScrambling::kUnitMultiplier);
        const auto keyed = static_cast<uint16_t>(product ^ SaveScrambling::kUnitKey);
        file.push_back(static_cast<uint8_t>(keyed));
        file.push_back(static_cast<uint8_t>(keyed >> 8));
        file.push_back(static_cast<uint8_t>(product));
        file.push_back(static_cast<uint8_t>(product >> 8));
    }
    return file;
}

} // namespace Fenmoor::Test
