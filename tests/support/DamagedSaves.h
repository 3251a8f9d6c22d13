#pragma once

#include "game/data/save/SaveContainer.h"
#include "game/data/save/SaveHeader.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace Fenmoor::Test {

// Damage to a save container file as it is stored, of kinds that every reader of the game
// refuses: the tests of how a refused save is kept aside and told to the player share them.
struct SaveDamage {
    const char* name;
    void (*damage)(std::vector<uint8_t>& bytes);
};

inline void PrintTo(const SaveDamage& damage, std::ostream* out) {
    *out << damage.name;
}

// The header is stored XORed byte by byte: the version byte reads `version` after this.
inline void storeSaveVersion(std::vector<uint8_t>& bytes, uint8_t version) {
    bytes[4] ^= static_cast<uint8_t>(SaveHeader::kCurrentVersion ^ version);
}

inline const SaveDamage kRefusedSaveDamages[] = {
    {"VersionSeven", [](std::vector<uint8_t>& b) { storeSaveVersion(b, 7); }},
    {"VersionZero", [](std::vector<uint8_t>& b) { storeSaveVersion(b, 0); }},
    // The halves of the body's first unit no longer agree.
    {"DamagedUnit", [](std::vector<uint8_t>& b) { b[SaveContainer::kHeaderSize + 2] ^= 0x40; }},
    {"HeaderCutShort", [](std::vector<uint8_t>& b) { b.resize(SaveContainer::kHeaderSize - 6); }},
    // The compressed stream stops before its end.
    {"BodyCutShort", [](std::vector<uint8_t>& b) { b.resize(b.size() - 8); }},
};

} // namespace Fenmoor::Test
