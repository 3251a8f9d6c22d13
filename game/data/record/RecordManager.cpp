/*
 * Answers queries on the record unlock bits and queues notices for bits newly set since an earlier
 * snapshot.
 */
#include "game/data/record/RecordManager.h"

#include <bit>

namespace Fenmoor::Record {

namespace {

bool isBitSet(const UnlockFlags& flags, uint32_t index) {
    // Bits count from the lowest: index 10 is bit 2 of byte 1.
    return (flags[index / 8] >> (index % 8)) & 1u;
}

} // namespace

void RecordManager::unlock(int32_t, const void*) {}

void RecordManager::enqueueNewlyUnlocked(const UnlockFlags& previous) {
    m_noticeQueue.clear();
    for (uint32_t id = 0; id < kRecordCount; ++id) {
        if (isBitSet(m_unlockFlags, id) && !isBitSet(previous, id) && !m_noticeQueue.push(id)) {
            break;
        }
    }
}

bool RecordManager::isUnlock(int64_t recordID) const {
    // The range is checked in 64 bits before narrowing, so a large ID cannot wrap onto a valid
    // one.
    return recordID >= 0 && recordID < kRecordCount &&
           isBitSet(m_unlockFlags, static_cast<uint32_t>(recordID));
}

uint32_t RecordManager::numUnlock() const {
    uint32_t count = 0;
    for (uint8_t byte : m_unlockFlags) {
        count += static_cast<uint32_t>(std::popcount(byte));
    }
    return count;
}

} // namespace Fenmoor::Record
