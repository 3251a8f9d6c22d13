#include "game/core/sound/SEManager.h"

namespace Fenmoor {

void CSEManager::addSource(std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> source) {
    m_sources.push_back(std::move(source));
}

void CSEManager::update() {
    for (size_t i = 0; i < m_sources.size();) {
        // Held by the walk while it is asked, so it is destroyed after the question.
        const auto source = m_sources[i];
        if (source && source->getStatus() != Tavrin::AudioSystem::kAudioStatusStopped) {
            ++i;
        } else {
            m_sources.removeAt(i);
        }
    }
}

} // namespace Fenmoor
