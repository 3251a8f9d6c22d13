#pragma once

#include "engine/audio/AudioDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// A sound that counts how often it was played from its start.
class CCountingSource final : public Tavrin::AudioSystem::ITavrinAudioSource {
public:
    bool isNull() override { return false; }
    uint32_t getType() override { return Tavrin::AudioSystem::kAudioSourceWave; }
    int32_t getStatus() override { return Tavrin::AudioSystem::kAudioStatusStopped; }
    void update(float) override {}
    bool play(float) override { return true; }
    bool playNew() override {
        ++playedNew;
        return true;
    }
    bool stop(float) override { return true; }
    void pause() override {}
    void replay() override {}
    bool setLoopCount(uint32_t) override { return true; }
    uint32_t getLoopCount() override { return 0; }

    int playedNew = 0;
};

// Hands out counting sounds, kept in the order made (the system sounds first).
class CCountingDevice final : public Tavrin::AudioSystem::ITavrinAudioDevice {
public:
    bool initialize() override { return true; }
    void terminate() override {}
    void update(float) override {}
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource>
    createAudioSource(const std::u16string&, Tavrin::AudioSystem::AudioStreamReader, int32_t,
                      float) override {
        sources.push_back(std::make_shared<CCountingSource>());
        return sources.back();
    }
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> createNullAudioSource(const std::u16string& name,
                                                                                   int32_t kind) override {
        return createAudioSource(name, nullptr, kind, 0.0f);
    }
    void clearCache() override {}
    void cleanUpCache() override {}
    bool isCached(const std::u16string&) override { return false; }
    void uncache(const std::u16string&) override {}
    void stopAll() override {}
    void setMasterVolume(float) override {}
    float getMasterVolume() override { return 1.0f; }
    void setMute(bool) override {}
    bool isMute() override { return false; }

    std::vector<std::shared_ptr<CCountingSource>> sources;
};

} // namespace Fenmoor::Test
