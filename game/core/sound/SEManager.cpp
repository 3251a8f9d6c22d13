#include "game/core/sound/SEManager.h"

namespace Fenmoor {

void CSEManager::addSource(std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> source) {
    std::lock_guard lock(m_mutex);
    m_sources.push_back(std::move(source));
}

size_t CSEManager::size() const {
    std::lock_guard lock(m_mutex);
    return m_sources.size();
}

void CSEManager::update() {
    // Finished sources are destroyed after the lock is left.
    Tavrin::System::shared_vector_ptr<Tavrin::AudioSystem::ITavrinAudioSource> finished;
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < m_sources.size();) {
        // Held by the walk while it is asked, so it is destroyed after the question.
        const auto source = m_sources[i];
        if (source && source->getStatus() != Tavrin::AudioSystem::kAudioStatusStopped) {
            ++i;
        } else {
            finished.push_back(source);
            m_sources.removeAt(i);
        }
    }
}

} // namespace Fenmoor
