/*
 * Stands in for a sound source where nothing can be played, keeping only the kind it was asked for
 * so that getType still answers it.
 */
#pragma once

#include "engine/audio/AudioSource.h"

namespace Tavrin::AudioSystem {

// The silent source: every operation succeeds and nothing plays; its status is always 0.
class TvNullAudioSource : public ITavrinAudioSource {
public:
    explicit TvNullAudioSource(uint32_t kind) : m_kind(kind) {}

    bool isNull() override { return true; }
    uint32_t getType() override { return m_kind; }
    int32_t getStatus() override { return kAudioStatusStopped; }
    void update(float) override {}
    bool play(float) override { return true; }
    bool playNew() override { return true; }
    // True whatever the fade time, so a caller is never told to wait for a fade to end.
    bool stop(float) override { return true; }
    void pause() override {}
    void replay() override {}
    bool setLoopCount(uint32_t) override { return true; }
    uint32_t getLoopCount() override { return 0; }

private:
    uint32_t m_kind;
};

} // namespace Tavrin::AudioSystem
