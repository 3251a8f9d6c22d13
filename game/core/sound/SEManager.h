#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/system/SharedVectorPtr.h"

#include <memory>
#include <mutex>

namespace Fenmoor {

// Keeps sound sources alive until they have finished playing. A script state that goes
// away while one of its sounds still plays (or is paused) hands the source over here; the
// frame loop's `update` lets go of every source that has stopped. A script state may die on a
// loader thread, so the list takes a lock of its own.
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

    size_t size() const;

private:
    mutable std::mutex m_mutex;
    Tavrin::System::shared_vector_ptr<Tavrin::AudioSystem::ITavrinAudioSource> m_sources;
};

} // namespace Fenmoor
