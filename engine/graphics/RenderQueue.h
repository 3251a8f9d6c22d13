#pragma once

#include "engine/graphics/RenderCommand.h"

#include <cstdint>
#include <vector>

namespace Tavrin::Graphics {

// The frame's drawing calls, each with a priority. After `sort` (ascending, stable),
// `execute` runs them from the last to the first: the highest priority is drawn first and
// lies underneath, the lowest is drawn last, on top. Entries of equal priority run in the
// reverse order of their addition. Used on the game thread only; not locked.
class TvRenderQueue {
public:
    using Callback = TvRenderCommand;

    TvRenderQueue() = default;
    virtual ~TvRenderQueue() = default;
    TvRenderQueue(const TvRenderQueue&) = delete;
    TvRenderQueue& operator=(const TvRenderQueue&) = delete;

    void addRenderQueue(uint32_t priority, Callback callback);
    void sort();
    // Calls every entry once; the queue is left as it is. Empty callbacks are skipped.
    // An entry added by a running callback is kept for after the pass and not run in it:
    // appending to the list being walked could move the very callback that is running.
    void execute();
    void clear();
    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        uint32_t priority;
        Callback callback;
    };
    // Kept between frames: clear keeps the capacity, so a steady frame allocates no entries.
    std::vector<Entry> m_entries;
    std::vector<Entry> m_addedDuringExecute;
    bool m_executing = false;
};

} // namespace Tavrin::Graphics
