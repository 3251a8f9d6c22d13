#pragma once

#include "engine/system/LiveObjects.h"

#include <cstdint>

namespace Tavrin::AudioSystem {

// Status values of a sound source.
inline constexpr int32_t kAudioStatusStopped = 0; // stopped or finished
inline constexpr int32_t kAudioStatusPlaying = 1;
inline constexpr int32_t kAudioStatusPaused = 2;

// Source kinds a device creates.
inline constexpr int32_t kAudioSourceWave = 0;   // PCM wave held whole in memory
inline constexpr int32_t kAudioSourceVorbis = 1; // Ogg Vorbis, streamed

// The loop count that repeats a sound without end.
inline constexpr uint32_t kAudioLoopInfinite = 0xFFFFFFFFu;

// One playable sound made by an audio device. Operations are called on the game thread;
// fades advance in `update`.
class ITavrinAudioSource {
public:
    virtual bool isNull() = 0;
    virtual uint32_t getType() = 0;
    virtual int32_t getStatus() = 0;
    // Advances a running fade by `seconds`.
    virtual void update(float seconds) = 0;
    // Starts or continues playing, fading in over `fadeInSeconds` when positive.
    virtual bool play(float fadeInSeconds) = 0;
    // Starts playing; a PCM sound from its beginning, a stream where it stands.
    virtual bool playNew() = 0;
    // Stops at once with 0 (true); any other value fades out over that many seconds and
    // answers false (the source stops when the fade ends).
    virtual bool stop(float fadeOutSeconds) = 0;
    virtual void pause() = 0;
    virtual void replay() = 0;
    // Repeats of a PCM sound (0 plays once; kAudioLoopInfinite for ever; other values above
    // 254 count as 254). Refused (false) unless the source is stopped.
    virtual bool setLoopCount(uint32_t count) = 0;
    virtual uint32_t getLoopCount() = 0;
    // Every source is listed among the live sources for its whole life (TvLiveObjects), so a
    // pointer that comes back from a script can be checked before it is used.
    virtual ~ITavrinAudioSource() { System::TvLiveObjects<ITavrinAudioSource>::remove(this); }

protected:
    ITavrinAudioSource() { System::TvLiveObjects<ITavrinAudioSource>::add(this); }
    ITavrinAudioSource(const ITavrinAudioSource&) = delete;
    ITavrinAudioSource& operator=(const ITavrinAudioSource&) = delete;
};

} // namespace Tavrin::AudioSystem
