#include "game/data/game/ResultRanking.h"

#include "engine/serialization/Serializer.h"
#include "platform/LargeBlocks.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace Fenmoor {

namespace {

// Clears a record unless it is clear already: a page of a fresh ranking that is never written
// is never faulted in.
void clearRecord(CResultInfo& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    if (std::any_of(bytes, bytes + sizeof(CResultInfo), [](unsigned char b) { return b != 0; })) {
        std::memset(static_cast<void*>(&record), 0, sizeof(CResultInfo));
    }
}

} // namespace

CResultRanking::Tables* CResultRanking::allocateTables() {
    // The tables' types are plain bytes to the program (trivially copyable records): zeroed
    // pages hold a ranking of zeros as they are.
    void* memory = Tavrin::Platform::allocateZeroedBlock(sizeof(Tables));
    if (!memory) {
        throw std::bad_alloc();
    }
    return static_cast<Tables*>(memory);
}

CResultRanking::CResultRanking() : m_tables(allocateTables()) {}

CResultRanking::CResultRanking(const CResultRanking& other) : m_tables(allocateTables()) {
    std::memcpy(static_cast<void*>(m_tables), other.m_tables, sizeof(Tables));
}

CResultRanking& CResultRanking::operator=(const CResultRanking& other) {
    if (this != &other) {
        std::memcpy(static_cast<void*>(m_tables), other.m_tables, sizeof(Tables));
    }
    return *this;
}

CResultRanking::CResultRanking(CResultRanking&& other) : m_tables(allocateTables()) {
    std::swap(m_tables, other.m_tables);
}

CResultRanking& CResultRanking::operator=(CResultRanking&& other) noexcept {
    std::swap(m_tables, other.m_tables);
    return *this;
}

CResultRanking::~CResultRanking() {
    Tavrin::Platform::freeZeroedBlock(m_tables, sizeof(Tables));
}

void CResultRanking::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    serializer.serializeValue(m_tables->header);
    for (List& list : m_tables->lists) {
        serializer.serializeValue(list);
    }
}

void CResultRanking::addToScoreList(const CResultInfo& result) {
    List& scores = m_tables->lists[kScoreList];
    std::vector<CResultInfo> merged;
    merged.reserve(kListLength + 1);
    for (const CResultInfo& record : scores) {
        if (record.isValid()) {
            merged.push_back(record);
        }
    }
    merged.push_back(result);
    std::stable_sort(merged.begin(), merged.end(),
                     [](const CResultInfo& a, const CResultInfo& b) { return a.score > b.score; });
    const size_t kept = std::min<size_t>(merged.size(), kListLength);
    std::copy_n(merged.begin(), kept, scores.begin());
    // The slots after the kept records end up all zero, as the whole list was cleared.
    for (size_t i = kept; i < kListLength; ++i) {
        clearRecord(scores[i]);
    }
}

} // namespace Fenmoor
