#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Fenmoor::Record {

// The records waiting to be announced: a ring of 256 ids with a head and a tail index, which
// are equal when it is empty, so at most 255 ids wait at a time.
class CRecordNoticeQueue {
public:
    static constexpr int16_t kCapacity = 256;

    bool isEmpty() const { return m_head == m_tail; }
    bool isFull() const { return next(m_tail) == m_head; }
    // Appends an id; false, changing nothing, when the ring is full.
    bool push(uint32_t recordID);
    // Takes the oldest id; false when the ring is empty.
    bool pop(uint32_t& recordID);
    void clear() { m_head = m_tail = 0; }
    int16_t getHead() const { return m_head; }
    int16_t getTail() const { return m_tail; }

private:
    static int16_t next(int16_t index) { return static_cast<int16_t>((index + 1) % kCapacity); }

    int16_t m_head = 0;
    int16_t m_tail = 0;
    std::array<uint32_t, kCapacity> m_ids{};
};

} // namespace Fenmoor::Record
