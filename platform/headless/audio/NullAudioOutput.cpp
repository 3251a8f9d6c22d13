/*
 * A sound device that always refuses to open, leaving rate and channels untouched, so close has
 * nothing to undo.
 */
#include "platform/audio/AudioOutputs.h"

namespace Tavrin::Platform::Audio {

namespace {

class NullAudioOutput final : public AudioOutput {
public:
    bool open(Mixer*, uint32_t&, uint16_t&) override { return false; }
    void close() override {}
};

} // namespace

std::shared_ptr<AudioOutput> createNullAudioOutput() {
    return std::make_shared<NullAudioOutput>();
}

} // namespace Tavrin::Platform::Audio
