#pragma once

#include "engine/audio/AudioDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// A sound that does what it is asked and answers like a stopped one: test sounds derive from it
// and override only the calls they note. `status` is what getStatus answers; a test or a derived
// sound sets it.
class CQuietAudioSource : public Tavrin::AudioSystem::ITavrinAudioSource {
public:
    explicit CQuietAudioSource(uint32_t type = Tavrin::AudioSystem::kAudioSourceWave) : m_type(type) {}
    bool isNull() override { return false; }
    uint32_t getType() override { return m_type; }
    int32_t getStatus() override { return status; }
    void update(float) override {}
    bool play(float) override { return true; }
    bool playNew() override { return true; }
    bool stop(float) override { return true; }
    void pause() override {}
    void replay() override {}
    bool setLoopCount(uint32_t) override { return true; }
    uint32_t getLoopCount() override { return 0; }

    int32_t status = Tavrin::AudioSystem::kAudioStatusStopped;

private:
    uint32_t m_type;
};

// A device with nothing behind it: it makes no sounds (derived devices make theirs), caches
// nothing and is never muted.
class CQuietAudioDevice : public Tavrin::AudioSystem::ITavrinAudioDevice {
public:
    bool initialize() override { return true; }
    void terminate() override {}
    void update(float) override {}
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource>
    createAudioSource(const std::u16string&, Tavrin::AudioSystem::AudioStreamReader, int32_t,
                      float) override {
        return nullptr;
    }
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> createNullAudioSource(const std::u16string&,
                                                                                   int32_t) override {
        return nullptr;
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
};

// Hands out a new Source for every sound asked for, silent ones included, and keeps them in the
// order made, so a test can look at each.
template <class Source> class CKeepingAudioDevice final : public CQuietAudioDevice {
public:
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource>
    createAudioSource(const std::u16string&, Tavrin::AudioSystem::AudioStreamReader, int32_t,
                      float) override {
        sources.push_back(std::make_shared<Source>());
        return sources.back();
    }
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> createNullAudioSource(const std::u16string& name,
                                                                                   int32_t kind) override {
        return createAudioSource(name, nullptr, kind, 0.0f);
    }

    std::vector<std::shared_ptr<Source>> sources;
};

} // namespace Fenmoor::Test
