#pragma once

#include "platform/Event.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace Theora {

// Float sound samples to 16-bit PCM: scaled by 32767, truncated toward zero and clamped, so
// 1.2 gives 32767, -1.0 gives -32767 and 0.99999 gives 32766; NaN gives silence (0).
int16_t toPcm16(float sample);

// The single-producer, single-consumer queue between the movie's sound decoder and the voice
// feeder: 8 buffers of 4,096 interleaved 16-bit samples. The decoder writes at the write
// index, the feeder reads at the read index; each index is written by one side only.
class AudioRing {
public:
    static constexpr int kBuffers = 8;
    static constexpr int kSamples = 4096;

    struct Buffer {
        std::vector<int16_t> samples = std::vector<int16_t>(kSamples);
        int32_t filledBytes = 0;
    };

    bool isFull() const { return (m_write.load() + 1) % kBuffers == m_read.load(); }
    bool isEmpty() const { return m_write.load() == m_read.load(); }

    // Producer side.
    Buffer& writeBuffer() { return m_buffers[m_write.load()]; }
    void commitWrite() {
        m_write.store(static_cast<uint8_t>((m_write.load() + 1) % kBuffers));
        m_ready.set();
    }
    // Consumer side.
    const Buffer& readBuffer() const { return m_buffers[m_read.load()]; }
    void commitRead() {
        m_read.store(static_cast<uint8_t>((m_read.load() + 1) % kBuffers));
        m_freed.set();
    }

    // Empties the ring; only while neither side runs.
    void reset() {
        m_write.store(0);
        m_read.store(0);
        m_ready.reset();
        m_freed.reset();
    }

    Tavrin::Platform::Event& readyEvent() { return m_ready; }
    Tavrin::Platform::Event& freedEvent() { return m_freed; }

private:
    std::array<Buffer, kBuffers> m_buffers;
    std::atomic<uint8_t> m_write{0};
    std::atomic<uint8_t> m_read{0};
    Tavrin::Platform::Event m_ready{Tavrin::Platform::Event::Reset::Auto};
    Tavrin::Platform::Event m_freed{Tavrin::Platform::Event::Reset::Auto};
};

} // namespace Theora
