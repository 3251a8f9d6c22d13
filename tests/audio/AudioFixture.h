/*
 * Gives audio tests a working device whose output is read as samples instead of heard. A test adds
 * a WAV to the archive, makes a source from it, plays it, then pumps frames and compares them with
 * the known contents.
 */
#pragma once

#include "engine/audio/xaudio2/XAudio2Device.h"
#include "tests/audio/VirtualOutputFixture.h"
#include "tests/support/MemoryArchive.h"
#include "tools/sound-gen/SoundFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Tavrin::Test {

// A voice-engine device on a virtual output of 44.1 kHz stereo, and an archive in memory.
class AudioDeviceFixture : public ::testing::Test {
protected:
    static constexpr uint32_t kRate = 44100;

    void SetUp() override {
        device = std::make_shared<AudioSystem::XAudio2::XAudio2Device>();
        ASSERT_TRUE(device->initialize());
        archive = std::make_shared<MemoryArchive>();
    }
    void TearDown() override {
        // A test may have released the device itself, which leaves the pointer null.
        if (device) {
            device->terminate();
        }
    }

    std::vector<float> pump(uint32_t frames) { return virt.output->pump(frames); }

    std::shared_ptr<AudioSystem::ITavrinAudioSource> wave(const std::u16string& name) {
        return device->createAudioSource(name, archive, AudioSystem::kAudioSourceWave, 0.0f);
    }

    // Adds a 44.1 kHz stereo WAV whose frame i holds (i + 1, -(i + 1)).
    void addRamp(const std::u16string& name, uint32_t frames) {
        std::vector<int16_t> samples;
        for (uint32_t i = 0; i < frames; ++i) {
            // Counting from 1 keeps the first frame distinct from silence. Frame 32767 would hold
            // 32768, which wraps to -32768, so exact comparisons belong before it.
            samples.push_back(static_cast<int16_t>(i + 1));
            samples.push_back(static_cast<int16_t>(-static_cast<int32_t>(i + 1)));
        }
        archive->add(name, Tools::SoundGen::makeWav(samples, kRate, 2));
    }

    // Declared before the device, so it is in place when SetUp initialises the device and is
    // destroyed after it.
    ScopedVirtualOutput virt{kRate, 2};
    std::shared_ptr<AudioSystem::XAudio2::XAudio2Device> device;
    std::shared_ptr<MemoryArchive> archive;
};

} // namespace Tavrin::Test
