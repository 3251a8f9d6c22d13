#include "platform/audio/AudioOutputs.h"

#include "platform/Platform.h"

namespace Tavrin::Platform::Audio {

std::shared_ptr<AudioOutput> createAudioOutput() {
    if (currentBackend() == Backend::Sdl) {
        return createSdlAudioOutput();
    }
    if (auto installed = installedVirtualOutput()) {
        return installed;
    }
    return createNullAudioOutput();
}

} // namespace Tavrin::Platform::Audio
