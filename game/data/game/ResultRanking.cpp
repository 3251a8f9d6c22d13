#include "game/data/game/ResultRanking.h"

#include "engine/serialization/Serializer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Fenmoor {

CResultRanking::CResultRanking() {
    m_header.fill(0);
    for (List& list : m_lists) {
        std::memset(static_cast<void*>(list.data()), 0, sizeof(List));
    }
}

void CResultRanking::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    serializer.serializeValue(m_header);
    for (List& list : m_lists) {
        serializer.serializeValue(list);
    }
}

void CResultRanking::addToScoreList(const CResultInfo& result) {
    List& scores = m_lists[kScoreList];
    std::vector<CResultInfo> merged;
    merged.reserve(kListLength + 1);
    for (const CResultInfo& record : scores) {
        if (record.isValid()) {
            merged.push_back(record);
        }
    }
    merged.push_back(result);
    std::memset(static_cast<void*>(scores.data()), 0, sizeof(List));
    std::stable_sort(merged.begin(), merged.end(),
                     [](const CResultInfo& a, const CResultInfo& b) { return a.score > b.score; });
    const size_t kept = std::min<size_t>(merged.size(), kListLength);
    std::copy_n(merged.begin(), kept, scores.begin());
}

} // namespace Fenmoor
