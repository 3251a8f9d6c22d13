#pragma once

#include "engine/serialization/SerializeObject.h"
#include "game/data/game/ResultInfo.h"

#include <array>
#include <cstdint>

namespace Fenmoor {

// The results of one dungeon: a header nothing interprets and three lists of eight result
// records. List 0 holds the best scores; lists 1 and 2 are kept as they are (nothing fills
// them). A record whose valid flag is 0 is an empty slot.
class CResultRanking : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    static constexpr uint32_t kHeaderSize = 128;
    static constexpr uint32_t kListCount = 3;
    static constexpr uint32_t kListLength = 8;
    static constexpr uint32_t kScoreList = 0;
    static constexpr uint32_t kTimeList = 1;
    static constexpr uint32_t kExtraList = 2;

    using Header = std::array<uint8_t, kHeaderSize>;
    using List = std::array<CResultInfo, kListLength>;

    // Every byte zero: the header and all 24 records (not cleared records).
    CResultRanking();
    CResultRanking(const CResultRanking& other);
    CResultRanking& operator=(const CResultRanking& other);
    // A moved-from ranking holds zeros or the other's old tables.
    CResultRanking(CResultRanking&& other);
    CResultRanking& operator=(CResultRanking&& other) noexcept;
    ~CResultRanking() override;

    // The header as 128 raw bytes, then each list as its 78,400 raw bytes.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;

    // Merges the result into the score list: the valid records and the new one, stably sorted
    // by descending score (an equal score keeps the older record ahead), the best eight kept.
    void addToScoreList(const CResultInfo& result);

    Header& getHeader() { return m_tables->header; }
    const Header& getHeader() const { return m_tables->header; }
    List& getList(uint32_t index) { return m_tables->lists[index]; }
    const List& getList(uint32_t index) const { return m_tables->lists[index]; }

private:
    struct Tables {
        Header header;
        std::array<List, kListCount> lists;
    };
    // A quarter of a megabyte, in pages fresh from the system: a new ranking's zeros cost
    // nothing until written, where writing them faulted in every page (ten rankings are made at
    // every start).
    static Tables* allocateTables();

    Tables* m_tables;
};

} // namespace Fenmoor
