// Feeds arbitrary bytes to the WAV header check, and what passes it to a voice that mixes
// a little of it, as a sound from an archive would be played.
#include "engine/audio/xaudio2/WaveFile.h"
#include "platform/Platform.h"
#include "platform/audio/VoiceEngine.h"
#include "platform/headless/audio/VirtualAudioOutput.h"

#include <cstdint>
#include <memory>

namespace {

using namespace Tavrin::Platform::Audio;

struct MixingVoice {
    MixingVoice() {
        Tavrin::Platform::selectBackend(Tavrin::Platform::Backend::Headless);
        output = std::make_shared<VirtualAudioOutput>(48000, 2);
        VirtualAudioOutput::install(output);
        engine = VoiceEngine::create();
        master = engine->createMasteringVoice();
    }
    std::shared_ptr<VirtualAudioOutput> output;
    std::shared_ptr<VoiceEngine> engine;
    std::unique_ptr<MasteringVoice> master;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MixingVoice mixer;
    WaveFormat format;
    uint32_t dataSize = 0;
    const auto entrySize = static_cast<uint32_t>(size);
    if (!Tavrin::AudioSystem::XAudio2::parseWaveHeader({data, size}, entrySize, format, dataSize)) {
        return 0;
    }
    auto voice = mixer.engine->createSourceVoice(format, nullptr);
    if (!voice) {
        return 0;
    }
    AudioBuffer buffer;
    buffer.audioData = data + Tavrin::AudioSystem::XAudio2::kWaveHeaderSize;
    buffer.audioBytes = dataSize;
    buffer.loopCount = dataSize % 4;
    voice->submitSourceBuffer(buffer);
    voice->start();
    mixer.output->pump(512);
    return 0;
}
