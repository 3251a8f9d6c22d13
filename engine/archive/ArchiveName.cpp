/*
 * Lower-cases names one UTF-16 unit at a time by fixed code ranges, so the result does not depend
 * on the system locale and a name keeps its length.
 */
#include "engine/archive/ArchiveName.h"

namespace Tavrin::FileArchiver {

char16_t toLowerUnit(char16_t c) {
    if (c < 0x80) {
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    }
    // Capitals here sit 32 below their small letters, as 0x410 becomes 0x430; 0xD7 is the
    // multiplication sign and 0x3A2 is unassigned, so both stay as they are.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F) || (c >= 0xFF21 && c <= 0xFF3A)) {
        return static_cast<char16_t>(c + 32);
    }
    if (c >= 0x400 && c <= 0x40F) {
        return static_cast<char16_t>(c + 80);
    }
    if (c >= 0x100 && c <= 0x17F) {
        // Pairs of capital (even) and small (odd) letters, except the odd-capital stretches.
        const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // These units do not follow the pairing and must be taken out first: by parity alone 0x138
        // would become 0x139.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) {
            return c == 0x130 ? u'i' : c;
        }
        if (c == 0x178) {
            return 0xFF;
        }
        if (oddCapitals) {
            return (c % 2 == 1) ? static_cast<char16_t>(c + 1) : c;
        }
        return (c % 2 == 0) ? static_cast<char16_t>(c + 1) : c;
    }
    return c;
}

std::u16string toLowerName(std::u16string name) {
    for (char16_t& unit : name) {
        unit = toLowerUnit(unit);
    }
    return name;
}

} // namespace Tavrin::FileArchiver
