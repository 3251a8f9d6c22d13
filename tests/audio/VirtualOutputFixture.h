#pragma once

#include "platform/headless/audio/VirtualAudioOutput.h"

#include <memory>

namespace Tavrin::Test {

// Installs a virtual output for the life of the object, so voice engines created meanwhile
// mix into it; the previous state (no device) comes back afterwards.
class ScopedVirtualOutput {
public:
    explicit ScopedVirtualOutput(uint32_t rate = 48000, uint16_t channels = 2)
        : output(std::make_shared<Platform::Audio::VirtualAudioOutput>(rate, channels)) {
        Platform::Audio::VirtualAudioOutput::install(output);
    }
    ~ScopedVirtualOutput() { Platform::Audio::VirtualAudioOutput::install(nullptr); }
    ScopedVirtualOutput(const ScopedVirtualOutput&) = delete;
    ScopedVirtualOutput& operator=(const ScopedVirtualOutput&) = delete;

    std::shared_ptr<Platform::Audio::VirtualAudioOutput> output;
};

} // namespace Tavrin::Test
