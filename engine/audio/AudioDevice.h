#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/io/StreamIO.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::System {
template <typename T> class TvPreparedSet;
}

namespace Tavrin::AudioSystem {

using AudioStreamReader = std::shared_ptr<IO::StreamIO::ITavrinStreamReader>;
// Whole archive entries read ahead of their use, by name (engine/system/PreparedSet.h).
using TvPreparedEntries = System::TvPreparedSet<std::vector<uint8_t>>;

// An audio output that makes sound sources from archive entries, keeps the loaded wave data
// in a bank by name, and has a master volume and a mute switch.
class ITavrinAudioDevice {
public:
    virtual bool initialize() = 0;
    virtual void terminate() = 0;
    // Lets every live source run its fades; once per update pass of the frame loop.
    virtual void update(float seconds) = 0;
    // Kind 0 reads a canonical PCM WAV whole through `reader`; kind 1 streams Ogg Vorbis and
    // keeps `reader` for the source's life (`startSeconds` is where it starts). Never null:
    // a sound that cannot be made gives a null source of the requested kind.
    virtual std::shared_ptr<ITavrinAudioSource> createAudioSource(const std::u16string& name,
                                                                  AudioStreamReader reader, int32_t kind,
                                                                  float startSeconds) = 0;
    virtual std::shared_ptr<ITavrinAudioSource> createNullAudioSource(const std::u16string& name,
                                                                      int32_t kind) = 0;
    // Wave files read ahead (the start-up's): a wave source of a name found there is made from
    // those bytes, which the bank then keeps, in place of reading through its reader. Null:
    // none. A device that cannot use them ignores them.
    virtual void setPreparedWaves(std::shared_ptr<TvPreparedEntries> /*waves*/) {}
    virtual void clearCache() = 0;
    // Drops every bank entry that no source uses any more.
    virtual void cleanUpCache() = 0;
    virtual bool isCached(const std::u16string& name) = 0;
    virtual void uncache(const std::u16string& name) = 0;
    virtual void stopAll() = 0;
    virtual void setMasterVolume(float volume) = 0;
    virtual float getMasterVolume() = 0;
    virtual void setMute(bool mute) = 0;
    virtual bool isMute() = 0;
    virtual ~ITavrinAudioDevice() = default;
};

} // namespace Tavrin::AudioSystem
