#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioSource.h"

namespace Tavrin::AudioSystem {

// The device used when no sound output can start: it makes silent sources only, reports a
// volume of 0 and is always muted.
class TvNullAudioDevice : public ITavrinAudioDevice {
public:
    bool initialize() override { return true; }
    void terminate() override {}
    void update(float) override {}
    std::shared_ptr<ITavrinAudioSource> createAudioSource(const std::u16string&, AudioStreamReader,
                                                          int32_t kind, float) override {
        return std::make_shared<TvNullAudioSource>(static_cast<uint32_t>(kind));
    }
    std::shared_ptr<ITavrinAudioSource> createNullAudioSource(const std::u16string&, int32_t kind) override {
        return std::make_shared<TvNullAudioSource>(static_cast<uint32_t>(kind));
    }
    void clearCache() override {}
    void cleanUpCache() override {}
    bool isCached(const std::u16string&) override { return false; }
    void uncache(const std::u16string&) override {}
    void stopAll() override {}
    void setMasterVolume(float) override {}
    float getMasterVolume() override { return 0.0f; }
    void setMute(bool) override {}
    bool isMute() override { return true; }
};

} // namespace Tavrin::AudioSystem
