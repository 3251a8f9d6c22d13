#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace Fenmoor::Item {

// One entry of an item's or a sign's EXP table: the EXP that buys `level`. Level 0 marks a free
// entry.
struct CExpEntry {
    int32_t level = 0;
    int32_t exp = 0;
};

// The first entry of the level; null when there is none.
inline const CExpEntry* findExpEntry(std::span<const CExpEntry> table, int32_t level) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [level](const CExpEntry& entry) { return entry.level == level; });
    return found == table.end() ? nullptr : &*found;
}

// Adds the gain (it may be negative) to the status's EXP, then raises the level while the table's
// entry for the next level is paid for, taking its price from the EXP. The EXP stays within
// 0..Status::kMaxEXP. The level cannot rise past `levelCap`, so an entry beyond it is never paid
// for. True when a level was gained.
template <typename Status>
bool gainExp(Status& status, std::span<const CExpEntry> table, int32_t expGain, int32_t levelCap) {
    // In 64 bits: the stored EXP plus any 32-bit gain cannot overflow.
    const auto clampEXP = [](int64_t exp) {
        return static_cast<int32_t>(std::clamp<int64_t>(exp, 0, Status::kMaxEXP));
    };
    status.setEXP(clampEXP(int64_t{status.getEXP()} + expGain));
    bool gained = false;
    for (int32_t level = status.getLevel(); level < levelCap; level = status.getLevel()) {
        const CExpEntry* next = findExpEntry(table, level + 1);
        if (next == nullptr || next->exp > status.getEXP()) {
            break;
        }
        status.setEXP(clampEXP(int64_t{status.getEXP()} - next->exp));
        status.setLevel(level + 1);
        gained = true;
    }
    return gained;
}

} // namespace Fenmoor::Item
