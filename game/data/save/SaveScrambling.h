#pragma once

#include <cstdint>

namespace Fenmoor {

// The three constants that scramble every save, floor state and replay file. They are part of
// the file format: changing one makes every file written before unreadable (the older formats'
// readers use the same ones). They are obfuscation, not protection: anyone with the program can
// unscramble a file, so nothing secret belongs in one.
namespace SaveScrambling {
// XORed into each header byte and each payload byte.
inline constexpr uint8_t kHeaderKey = 0xA7;
// Each compressed byte is multiplied by this (nonzero) before it is stored.
inline constexpr uint8_t kUnitMultiplier = 0x9D;
// XORed into the first half of every 4-byte unit.
inline constexpr uint16_t kUnitKey = 0x5C3E;
} // namespace SaveScrambling

} // namespace Fenmoor
