#pragma once

#include "engine/serialization/Serializer.h"
#include "engine/system/BinarySearchMap.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/game/ResultInfo.h"
#include "game/data/game/ResultRanking.h"
#include "game/save/legacy/LegacyGameSerializer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// The ranking maps of versions 4 and 5: per dungeon path a stored ranking of three lists of five
// results, which the current game keeps only for the empty path.
namespace Fenmoor::Legacy {

// One stored ranking as the file holds it: 4 bytes that carry nothing, the header, the lists.
template <typename OldRecord> struct CRankingImage {
    static constexpr uint32_t kListCount = 3;
    static constexpr uint32_t kListLength = 5;

    std::array<uint8_t, 4> lead{};
    CResultRanking::Header header{};
    std::array<std::array<OldRecord, kListLength>, kListCount> lists{};
};

// Reads the map (u32 count; per entry a key string and the image; a later equal key replaces the
// earlier entry) and converts the entry under the empty path into a fresh current ranking:
// header copied, old record i of list j at place i of list j, places 5 to 7 empty. It replaces
// the ranking under the empty path. Without such an entry the rankings stay as they were; the
// other entries are dropped. False when the map runs past the end of the payload.
template <typename OldRecord>
bool readRankingMap(Tavrin::Serialization::TvSerializer& serializer, CGameDataManager& gameData,
                    void (*convert)(const OldRecord&, CResultInfo&)) {
    using Image = CRankingImage<OldRecord>;
    uint32_t count = 0;
    // Each entry holds at least an empty key (its terminator) and the image.
    if (!CLegacyGameSerializer::readCount(serializer, count, 2 + sizeof(Image))) {
        return false;
    }
    Tavrin::System::binary_search_map<std::u16string, Image> stored;
    auto image = std::make_unique<Image>();
    for (uint32_t i = 0; i < count; ++i) {
        std::u16string key;
        serializer.readString(key);
        serializer.read(*image);
        if (serializer.hasFailed()) {
            return false;
        }
        stored.insert(key, *image);
    }
    const Image* old = stored.find(u"");
    if (old == nullptr) {
        return true;
    }
    auto ranking = std::make_unique<CResultRanking>();
    ranking->getHeader() = old->header;
    for (uint32_t j = 0; j < Image::kListCount; ++j) {
        for (uint32_t i = 0; i < Image::kListLength; ++i) {
            CResultInfo record;
            convert(old->lists[j][i], record);
            ranking->getList(j)[i] = record;
        }
    }
    gameData.getRankings().insert(u"", *ranking);
    return true;
}

} // namespace Fenmoor::Legacy
