#pragma once

#include "game/data/record/RecordNoticeQueue.h"
#include "game/data/record/RecordTypes.h"

#include <array>
#include <cstdint>

namespace Fenmoor::Record {

using UnlockFlags = std::array<uint8_t, kUnlockFlagBytes>;

// The player's records: which of the 151 are unlocked, the records waiting for their notice,
// and the cause-of-death bits. Records are not unlocked by play in this game: the events
// reach `unlock`, which does nothing, so the bits change only when game data is loaded.
// Game thread only.
class RecordManager {
public:
    RecordManager() = default;
    RecordManager(const RecordManager&) = delete;
    RecordManager& operator=(const RecordManager&) = delete;

    // The hook of the game's record events (an event of `unlockType` about `eventObject`, an
    // actor, an item or an id as the event has it). Has no effect.
    void unlock(int32_t unlockType, const void* eventObject);

    // Copies the unlock bits out (for saving) and in (loading).
    void getUnlockFlags(UnlockFlags& flags) const { flags = m_unlockFlags; }
    void setUnlockFlags(const UnlockFlags& flags) { m_unlockFlags = flags; }

    // Empties the notice queue, then queues in id order every record whose bit is set now and
    // was clear in `previous`, while the queue has room.
    void enqueueNewlyUnlocked(const UnlockFlags& previous);

    // Whether record `recordID` is unlocked; false for an id that is no record.
    bool isUnlock(int64_t recordID) const;
    // The number of set bits in all 96 bytes.
    uint32_t numUnlock() const;

    uint32_t getCauseOfDeathBits() const { return m_causeOfDeathBits; }
    // What one expedition left behind: the queued notices and the cause-of-death bits. The
    // result screen clears them once the run has been shown.
    void clearRunValues() {
        m_noticeQueue.clear();
        m_causeOfDeathBits = 0;
    }

    CRecordNoticeQueue& getNoticeQueue() { return m_noticeQueue; }

private:
    UnlockFlags m_unlockFlags{};
    CRecordNoticeQueue m_noticeQueue;
    // Tested by the conditions of records 88 to 107; nothing sets them.
    uint32_t m_causeOfDeathBits = 0;
};

} // namespace Fenmoor::Record
