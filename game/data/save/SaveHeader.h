#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Fenmoor {

// The 16-byte header at the start of every save container, as it is before scrambling.
struct SaveHeader {
    static constexpr uint8_t kCurrentVersion = 6;

    std::array<char, 4> magic{};        // "PLYR"
    uint8_t version = 0;                // 6 when written by this program
    uint8_t tick = 0;                   // low 8 bits of the millisecond clock; never examined
    std::array<uint8_t, 10> reserved{}; // zero

    bool hasMagic() const { return magic == std::array<char, 4>{'P', 'L', 'Y', 'R'}; }
    // Magic, version 6, the given tick byte, zeros.
    static SaveHeader current(uint8_t tick);
};

static_assert(sizeof(SaveHeader) == 16);
static_assert(offsetof(SaveHeader, magic) == 0);
static_assert(offsetof(SaveHeader, version) == 4);
static_assert(offsetof(SaveHeader, tick) == 5);
static_assert(offsetof(SaveHeader, reserved) == 6);

inline SaveHeader SaveHeader::current(uint8_t tick) {
    SaveHeader header;
    header.magic = {'P', 'L', 'Y', 'R'};
    header.version = kCurrentVersion;
    header.tick = tick;
    return header;
}

} // namespace Fenmoor
