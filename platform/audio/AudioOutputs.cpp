/*
 * Chooses the output an engine mixes into: the back end decides first, then a fixed order among
 * the headless outputs.
 */
#include "platform/audio/AudioOutputs.h"

#include "platform/Platform.h"
#include "platform/SdlModule.h"
#include "platform/headless/audio/PacedAudioOutput.h"

namespace Tavrin::Platform::Audio {

std::shared_ptr<AudioOutput> createAudioOutput() {
    if (currentBackend() == Backend::Sdl) {
        const SdlBackEnd* sdl = sdlBackEnd();
        // Without an SDL back end the null output stands in, so createMasteringVoice later returns
        // null.
        return sdl != nullptr ? sdl->createAudioOutput() : createNullAudioOutput();
    }
    if (auto installed = installedVirtualOutput()) {
        return installed;
    }
    if (PacedAudioOutput::usedForHeadlessEngines()) {
        return std::make_shared<PacedAudioOutput>();
    }
    return createNullAudioOutput();
}

} // namespace Tavrin::Platform::Audio
