#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/system/SharedVectorPtr.h"

#include <memory>

namespace Fenmoor {

// Keeps sound sources alive until they have finished playing. A script state that goes
// away while one of its sounds still plays (or is paused) hands the source over here; the
// frame loop's `update` lets go of every source that has stopped. Game thread only.
class CSEManager {
public:
    CSEManager() = default;
    virtual ~CSEManager() = default;
    CSEManager(const CSEManager&) = delete;
    CSEManager& operator=(const CSEManager&) = delete;

    // Holds the source (twice when it is added twice).
    void addSource(std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> source);
    // Drops every held source whose status is 0 (stopped or finished).
    void update();

    size_t size() const { return m_sources.size(); }

private:
    Tavrin::System::shared_vector_ptr<Tavrin::AudioSystem::ITavrinAudioSource> m_sources;
};

} // namespace Fenmoor
