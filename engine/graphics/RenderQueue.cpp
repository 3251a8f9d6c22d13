/*
 * Collects prioritised drawing callbacks and runs them from the back of the list. Sorting is a
 * separate step that must come between adding and executing, since executing orders nothing
 * itself.
 */
#include "engine/graphics/RenderQueue.h"

#include <algorithm>
#include <iterator>

namespace Tavrin::Graphics {

void TvRenderQueue::addRenderQueue(uint32_t priority, Callback callback) {
    std::vector<Entry>& target = m_executing ? m_addedDuringExecute : m_entries;
    target.push_back({priority, std::move(callback)});
}

void TvRenderQueue::sort() {
    // Priorities 5, 1, 5 become 1, 5, 5, so the backward walk runs the later 5 first and the 1
    // last.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.priority < b.priority; });
}

void TvRenderQueue::execute() {
    // Ends the pass even when a callback throws, so later additions go to the list again.
    struct PassEnd {
        TvRenderQueue& queue;
        ~PassEnd() {
            queue.m_executing = false;
            // These land behind the sorted entries, so another sort is needed before they run by
            // priority.
            std::move(queue.m_addedDuringExecute.begin(), queue.m_addedDuringExecute.end(),
                      std::back_inserter(queue.m_entries));
            queue.m_addedDuringExecute.clear();
        }
    };
    m_executing = true;
    PassEnd passEnd{*this};
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->callback) {
            it->callback();
        }
    }
}

void TvRenderQueue::clear() {
    m_entries.clear();
}

} // namespace Tavrin::Graphics
