/*
 * Appends at the tail and takes from the head of a ring, so ids come out in the order they went
 * in.
 */
#include "game/data/record/RecordNoticeQueue.h"

namespace Fenmoor::Record {

bool CRecordNoticeQueue::push(uint32_t recordID) {
    if (isFull()) {
        return false;
    }
    m_ids[static_cast<std::size_t>(m_tail)] = recordID;
    m_tail = next(m_tail);
    return true;
}

bool CRecordNoticeQueue::pop(uint32_t& recordID) {
    if (isEmpty()) {
        // recordID keeps its old value here.
        return false;
    }
    recordID = m_ids[static_cast<std::size_t>(m_head)];
    m_head = next(m_head);
    return true;
}

} // namespace Fenmoor::Record
