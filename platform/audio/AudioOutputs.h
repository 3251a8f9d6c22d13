#pragma once

// The outputs the voice engine can mix into. Internal to platform/.

#include "platform/audio/Mixer.h"

#include <memory>

namespace Tavrin::Platform::Audio {

// The output of the selected back end: SDL audio, or for headless runs the installed
// virtual output, else the paced output when chosen, else the null output.
std::shared_ptr<AudioOutput> createAudioOutput();

std::shared_ptr<AudioOutput> createSdlAudioOutput();
// No device: opening it always fails, so no mastering voice can be made.
std::shared_ptr<AudioOutput> createNullAudioOutput();
// The virtual output installed for headless engines, or null.
std::shared_ptr<AudioOutput> installedVirtualOutput();

} // namespace Tavrin::Platform::Audio
