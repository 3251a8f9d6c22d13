#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/NullAudioSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {

// A sound that does what it is asked and answers like a stopped one: test sounds derive from it
// and override only the calls they note. Unlike the engine's silent source it is no null
// source, and `status` is what getStatus answers; a test or a derived sound sets it.
class CQuietAudioSource : public Tavrin::AudioSystem::TvNullAudioSource {
public:
    explicit CQuietAudioSource(uint32_t type = Tavrin::AudioSystem::kAudioSourceWave)
        : TvNullAudioSource(type) {}
    bool isNull() override { return false; }
    int32_t getStatus() override { return status; }

    int32_t status = Tavrin::AudioSystem::kAudioStatusStopped;
};

// A device with nothing behind it: it makes no sounds at all (derived devices make theirs),
// caches nothing and, unlike the engine's null device, is at full volume and never muted.
class CQuietAudioDevice : public Tavrin::AudioSystem::TvNullAudioDevice {
public:
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource>
    createAudioSource(const std::u16string&, Tavrin::AudioSystem::AudioStreamReader, int32_t,
                      float) override {
        return nullptr;
    }
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> createNullAudioSource(const std::u16string&,
                                                                                   int32_t) override {
        return nullptr;
    }
    float getMasterVolume() override { return 1.0f; }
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
