// The mixer's cost for one second of 48 kHz stereo output with 32 playing voices, and the
// music decoder's cost against a bare ov_read loop over the same Ogg Vorbis file.
#include "engine/audio/vorbis/VorbisDecoder.h"
#include "platform/Platform.h"
#include "platform/audio/VoiceEngine.h"
#include "platform/headless/audio/VirtualAudioOutput.h"
#include "tests/support/MemoryArchive.h"
#include "tools/sound-gen/SoundFiles.h"
#include "tools/sound-gen/Synth.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Tavrin::Platform::Audio;
namespace SoundGen = Tavrin::Tools::SoundGen;

void BM_Mix32VoicesOneSecond(benchmark::State& state) {
    Tavrin::Platform::selectBackend(Tavrin::Platform::Backend::Headless);
    auto output = std::make_shared<VirtualAudioOutput>(48000, 2);
    VirtualAudioOutput::install(output);
    auto engine = VoiceEngine::create();
    auto master = engine->createMasteringVoice();
    // Sounds at 44.1 kHz, so every voice is resampled as the game's sounds are.
    std::vector<std::vector<int16_t>> sounds;
    std::vector<std::unique_ptr<SourceVoice>> voices;
    for (int i = 0; i < 32; ++i) {
        sounds.push_back(SoundGen::sineTone(220.0 + 20 * i, 1.0, 44100, i % 2 == 0 ? 2 : 1, 0.02));
    }
    for (int i = 0; i < 32; ++i) {
        auto voice = engine->createSourceVoice(WaveFormat::pcm(44100, i % 2 == 0 ? 2 : 1, 16), nullptr);
        AudioBuffer buffer;
        buffer.audioData = reinterpret_cast<const uint8_t*>(sounds[i].data());
        buffer.audioBytes = static_cast<uint32_t>(sounds[i].size() * 2);
        buffer.loopCount = kLoopInfinite;
        voice->submitSourceBuffer(buffer);
        voice->start();
        voices.push_back(std::move(voice));
    }
    for (auto _ : state) {
        // 1,024 frames per call, as SDL asks for them.
        for (uint32_t done = 0; done < 48000; done += 1024) {
            benchmark::DoNotOptimize(output->pump(std::min<uint32_t>(1024, 48000 - done)));
        }
    }
    state.SetLabel("one second of output per iteration");
    voices.clear();
    master.reset();
    engine.reset();
    VirtualAudioOutput::install(nullptr);
}
BENCHMARK(BM_Mix32VoicesOneSecond)->Unit(benchmark::kMillisecond);

const std::vector<uint8_t>& musicFile() {
    static const std::vector<uint8_t> file = [] {
        SoundGen::Sound sound;
        SoundGen::synthesizePreset("bgm000", sound);
        return SoundGen::makeOggVorbis(sound.samples, sound.rate, sound.channels, sound.comments);
    }();
    return file;
}

void BM_DecodeMusicWithVorbisDecoder(benchmark::State& state) {
    std::vector<uint8_t> slot(65536);
    int64_t bytes = 0;
    for (auto _ : state) {
        Tavrin::AudioSystem::Vorbis::VorbisDecoder decoder;
        decoder.open(u"BGM/bgm000.ogg", std::make_shared<Tavrin::Test::MemoryArchive>(musicFile()));
        uint32_t got = 0;
        while (decoder.read(slot.data(), 65536, 0, &got)) {
            bytes += got;
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DecodeMusicWithVorbisDecoder)->Unit(benchmark::kMillisecond);

struct Memory {
    const std::vector<uint8_t>* bytes;
    size_t position;
};

size_t memoryRead(void* ptr, size_t size, size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    const size_t n = std::min(count * size, m->bytes->size() - m->position);
    std::memcpy(ptr, m->bytes->data() + m->position, n);
    m->position += n;
    return n / size;
}

int memorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->position : m->bytes->size();
    if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(m->bytes->size())) {
        return -1;
    }
    m->position = static_cast<size_t>(base + offset);
    return 0;
}

long memoryTell(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->position);
}

void BM_DecodeMusicWithBareOvRead(benchmark::State& state) {
    std::vector<char> step(4096);
    int64_t bytes = 0;
    for (auto _ : state) {
        Memory memory{&musicFile(), 0};
        OggVorbis_File file;
        ov_open_callbacks(&memory, &file, nullptr, 0, {memoryRead, memorySeek, nullptr, memoryTell});
        int section = 0;
        long got = 0;
        while ((got = ov_read(&file, step.data(), 4096, 0, 2, 1, &section)) > 0) {
            bytes += got;
        }
        ov_clear(&file);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DecodeMusicWithBareOvRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
