#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace Tavrin::Platform {

inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// A Windows-style event. Pinned behaviours the engine relies on:
// - a set before anybody waits is not lost: the next wait returns at once;
// - a manual-reset event stays set through any number of waits until `reset`;
// - an auto-reset event is consumed by exactly one satisfied wait.
class Event {
public:
    enum class Reset { Manual, Auto };

    explicit Event(Reset mode, bool initiallySet = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    // The signalled state as it is now (reading it consumes nothing).
    bool isSignalled() const;
    Reset mode() const { return m_mode; }

    // Waits up to `timeoutMs` (kInfinite: no limit); true when signalled.
    bool wait(uint32_t timeoutMs);

private:
    friend int waitAny(std::span<Event* const>, uint32_t);
    const Reset m_mode;
    bool m_signalled;
};

// Waits until any of the events is signalled, up to `timeoutMs` (kInfinite: no limit).
// Returns the index of the first signalled event in list order, consuming it when it is an
// auto-reset event (the others are left untouched), or -1 when the time ran out. A wait never
// allocates, so it cannot fail for want of memory: its callers give up a lock for it and must
// find themselves holding it again afterwards.
int waitAny(std::span<Event* const> events, uint32_t timeoutMs);
inline int waitAny(std::initializer_list<Event*> events, uint32_t timeoutMs) {
    return waitAny(std::span<Event* const>(events.begin(), events.size()), timeoutMs);
}

} // namespace Tavrin::Platform
