// The mixer's cost for one second of 48 kHz stereo output with 32 playing voices, and the
// music decoder's cost against a bare ov_read loop over the same Ogg Vorbis file.
//
// The music file is synthesized and encoded once in main, before any timing. The decoder and
// the bare loop then run interleaved: each benchmark iteration is one round that decodes the
// whole file with each of them, the order swapped every round, and the median of the rounds'
// ratios is printed at the end.
#include "bench/Median.h"
#include "engine/audio/vorbis/VorbisDecoder.h"
#include "platform/Platform.h"
#include "platform/audio/VoiceEngine.h"
#include "platform/headless/audio/VirtualAudioOutput.h"
#include "tests/support/MemoryArchive.h"
#include "tools/sound-gen/SoundFiles.h"
#include "tools/sound-gen/Synth.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// Built by main before any benchmark runs, with the in-memory archive the decoder reads it from.
std::vector<uint8_t> g_musicFile;
std::shared_ptr<Tavrin::Test::MemoryArchive> g_musicArchive;

std::vector<uint8_t> makeMusicFile() {
    SoundGen::Sound sound;
    SoundGen::synthesizePreset("bgm000", sound);
    return SoundGen::makeOggVorbis(sound.samples, sound.rate, sound.channels, sound.comments);
}

// Decodes the whole file through the engine's decoder over an in-memory archive; the bytes of
// PCM it produced.
int64_t decodeWithVorbisDecoder(std::vector<uint8_t>& slot) {
    Tavrin::AudioSystem::Vorbis::VorbisDecoder decoder;
    if (!decoder.open(u"BGM/bgm000.ogg", g_musicArchive)) {
        std::fprintf(stderr, "the music decoder cannot open the file\n");
        std::abort();
    }
    int64_t bytes = 0;
    uint32_t got = 0;
    while (decoder.read(slot.data(), static_cast<uint32_t>(slot.size()), 0, &got)) {
        bytes += got;
    }
    return bytes;
}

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

// The same decode with nothing but vorbisfile over the bytes in memory.
int64_t decodeWithBareOvRead(std::vector<char>& step) {
    Memory memory{&g_musicFile, 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&memory, &file, nullptr, 0, {memoryRead, memorySeek, nullptr, memoryTell}) != 0) {
        std::fprintf(stderr, "ov_open_callbacks cannot open the file\n");
        std::abort();
    }
    int64_t bytes = 0;
    int section = 0;
    long got = 0;
    while ((got = ov_read(&file, step.data(), static_cast<int>(step.size()), 0, 2, 1, &section)) > 0) {
        bytes += got;
    }
    ov_clear(&file);
    return bytes;
}

using Tavrin::Bench::median;

struct DecodeFigures {
    double ratio = 0.0;
    double decoderMs = 0.0;
    double bareMs = 0.0;
    int rounds = 0;
};
DecodeFigures g_decodeFigures;

void BM_DecodeMusicVorbisDecoderVsBareOvRead(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto millis = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    std::vector<uint8_t> slot(65536);
    std::vector<char> step(Tavrin::AudioSystem::Vorbis::VorbisDecoder::kReadStep);
    std::vector<double> ratios;
    std::vector<double> decoder;
    std::vector<double> bare;
    int64_t bytes = 0;
    bool decoderFirst = true;
    for (auto _ : state) {
        double decoderMs = 0.0;
        double bareMs = 0.0;
        for (int turn = 0; turn < 2; ++turn) {
            const Clock::time_point start = Clock::now();
            if ((turn == 0) == decoderFirst) {
                bytes += decodeWithVorbisDecoder(slot);
                decoderMs = millis(start, Clock::now());
            } else {
                benchmark::DoNotOptimize(decodeWithBareOvRead(step));
                bareMs = millis(start, Clock::now());
            }
        }
        decoderFirst = !decoderFirst;
        state.SetIterationTime((decoderMs + bareMs) / 1000.0);
        ratios.push_back(decoderMs / bareMs);
        decoder.push_back(decoderMs);
        bare.push_back(bareMs);
    }
    g_decodeFigures = {median(ratios), median(decoder), median(bare), static_cast<int>(ratios.size())};
    state.counters["ratio"] = g_decodeFigures.ratio;
    state.counters["decoder_ms"] = g_decodeFigures.decoderMs;
    state.counters["ov_read_ms"] = g_decodeFigures.bareMs;
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DecodeMusicVorbisDecoderVsBareOvRead)
    ->Iterations(21)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    g_musicFile = makeMusicFile();
    g_musicArchive = std::make_shared<Tavrin::Test::MemoryArchive>(g_musicFile);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_decodeFigures.rounds > 0) {
        std::printf("music decoder / bare ov_read: median ratio %.2f over %d interleaved rounds "
                    "(%.2f ms vs %.2f ms per decode of a %zu-byte file)\n",
                    g_decodeFigures.ratio, g_decodeFigures.rounds, g_decodeFigures.decoderMs,
                    g_decodeFigures.bareMs, g_musicFile.size());
    }
    benchmark::Shutdown();
    return 0;
}
