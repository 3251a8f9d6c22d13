#include "engine/graphics/RenderQueue.h"

#include <algorithm>

namespace Tavrin::Graphics {

void TvRenderQueue::addRenderQueue(uint32_t priority, Callback callback) {
    m_entries.push_back({priority, std::move(callback)});
}

void TvRenderQueue::sort() {
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.priority < b.priority; });
}

void TvRenderQueue::execute() const {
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
