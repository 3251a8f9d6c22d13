// Feeds arbitrary bytes to the movie decoder as a movie entry from the archives would arrive:
// the Ogg pages, the Theora and Vorbis headers, then every picture and sound packet decoded to
// the end on the decoder's own threads. The clock jumps ahead whenever a thread waits, so no
// frame time (however absurd) is waited out.
#include "engine/movie/TheoraDecoder.h"
#include "platform/Clock.h"
#include "platform/Event.h"
#include "tests/support/MemoryArchive.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

class JumpingClock final : public Tavrin::Platform::IClock {
public:
    uint32_t milliseconds() override { return m_now.load(); }
    void sleep(uint32_t) override { m_now.fetch_add(1u << 20); }

private:
    std::atomic<uint32_t> m_now{0};
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Tavrin::Platform::setClock(std::make_shared<JumpingClock>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto reader = std::make_shared<Tavrin::Test::MemoryArchive>(std::vector<uint8_t>(data, data + size));
    Theora::TheoraDecoder decoder;
    if (!decoder.open(u"Movie/fuzz.ogv", reader)) {
        if (reader->isOpen()) {
            std::abort(); // a failed open lets go of the reader
        }
        return 0;
    }
    if (!decoder.hasVideo() && !decoder.hasAudio()) {
        std::abort();
    }
    if (!decoder.play()) {
        return 0;
    }
    // The feeder's side: take every sound buffer until the sound ends.
    Tavrin::Platform::Event feederStop(Tavrin::Platform::Event::Reset::Manual);
    std::vector<int16_t> samples;
    if (decoder.hasAudio()) {
        while (decoder.takeAudio(samples, feederStop) == Theora::TheoraDecoder::AudioTake::Taken) {
            if (samples.empty() || samples.size() > Theora::AudioRing::kSamples) {
                std::abort();
            }
        }
    }
    std::vector<uint32_t> pixels;
    uint64_t serial = 0;
    while (decoder.isPlaying()) {
        if (decoder.copyFrame(pixels, serial) &&
            pixels.size() != static_cast<size_t>(decoder.getFrameWidth()) * decoder.getFrameHeight()) {
            std::abort();
        }
        std::this_thread::yield();
    }
    return 0;
}
