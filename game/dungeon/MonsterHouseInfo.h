#pragma once

#include "engine/serialization/FixedText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Fenmoor::Dungeon {

// The record of a room turned into a monster house, stored raw (388 bytes, little-endian)
// after its room's presence byte.
struct CMonsterHouseInfo {
    static constexpr size_t kNameUnits = 64;
    static constexpr size_t kBGMFilePathUnits = 128;

    // At most 63 characters; longer names are cut.
    void setHouseName(std::u16string_view name) {
        Tavrin::Serialization::copyToFixedText(m_houseName, kNameUnits, name);
    }
    std::u16string getHouseName() const {
        return Tavrin::Serialization::fixedTextToString(m_houseName, kNameUnits);
    }
    // At most 127 characters; longer paths are cut.
    void setBGMFilePath(std::u16string_view path) {
        Tavrin::Serialization::copyToFixedText(m_bgmFilePath, kBGMFilePathUnits, path);
    }
    std::u16string getBGMFilePath() const {
        return Tavrin::Serialization::fixedTextToString(m_bgmFilePath, kBGMFilePathUnits);
    }
    // A record read from a file may fill its fields to the end: the last unit of each is
    // forced to zero, so the texts end inside their fields.
    void terminateTexts() {
        m_houseName[kNameUnits - 1] = u'\0';
        m_bgmFilePath[kBGMFilePathUnits - 1] = u'\0';
    }

    char16_t m_houseName[kNameUnits] = {};
    char16_t m_bgmFilePath[kBGMFilePathUnits] = {};
    int32_t m_houseID = -1;
};
static_assert(sizeof(CMonsterHouseInfo) == 388);
static_assert(offsetof(CMonsterHouseInfo, m_bgmFilePath) == 128);
static_assert(offsetof(CMonsterHouseInfo, m_houseID) == 384);

} // namespace Fenmoor::Dungeon
