#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace Tavrin::Platform::Audio {

namespace {

float readSample(const uint8_t* frame, uint16_t bits, uint16_t channel) {
    if (bits == 16) {
        int16_t v;
        std::memcpy(&v, frame + channel * 2, sizeof v);
        return static_cast<float>(v) * (1.0f / 32768.0f);
    }
    return (static_cast<float>(frame[channel]) - 128.0f) * (1.0f / 128.0f);
}

// Room in `events` for `room` more, growing it ahead by doubling; false where that finds no
// memory.
template <typename Event> bool makeRoom(std::vector<Event>& events, size_t room) noexcept {
    if (events.capacity() - events.size() >= room) {
        return true;
    }
    try {
        events.reserve(std::max(events.capacity() * 2, events.size() + room));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

Mixer::Mixer(std::shared_ptr<AudioOutput> output) : m_output(std::move(output)) {
    m_events.reserve(256);
}

Mixer::~Mixer() {
    shutdown();
}

bool Mixer::isPlayable(const WaveFormat& f) {
    return f.formatTag == kFormatPcm && (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.channels >= 1 &&
           f.channels <= 8 && f.samplesPerSec >= 1000 && f.samplesPerSec <= 200000 &&
           f.blockAlign == f.bitsPerSample / 8 * f.channels;
}

bool Mixer::openMaster() {
    {
        std::lock_guard lock(m_stateMutex);
        if (m_hasMaster || m_shutDown || !m_output) {
            return false;
        }
    }
    uint32_t rate = 0;
    uint16_t channels = 0;
    if (!m_output->open(this, rate, channels)) {
        return false;
    }
    std::lock_guard lock(m_stateMutex);
    m_rate = rate;
    m_channels = channels;
    m_masterVolume = 1.0f;
    m_hasMaster = true;
    return true;
}

void Mixer::closeMaster() {
    {
        std::lock_guard lock(m_stateMutex);
        if (!m_hasMaster) {
            return;
        }
    }
    m_output->close();
    std::lock_guard lock(m_stateMutex);
    m_hasMaster = false;
}

void Mixer::setMasterVolume(float volume) {
    std::lock_guard lock(m_stateMutex);
    m_masterVolume = volume;
}

float Mixer::getMasterVolume() const {
    std::lock_guard lock(m_stateMutex);
    return m_masterVolume;
}

uint32_t Mixer::sampleRate() const {
    std::lock_guard lock(m_stateMutex);
    return m_rate;
}

uint16_t Mixer::channels() const {
    std::lock_guard lock(m_stateMutex);
    return m_channels;
}

bool Mixer::addVoice(VoiceData* voice) {
    std::lock_guard lock(m_stateMutex);
    if (m_shutDown || !m_hasMaster || !isPlayable(voice->format)) {
        return false;
    }
    m_voices.push_back(voice);
    return true;
}

void Mixer::removeVoice(VoiceData* voice) {
    std::lock_guard callbacks(m_callbackMutex);
    for (Delivery* delivery = m_delivering; delivery != nullptr; delivery = delivery->outer) {
        for (auto& event : *delivery->events) {
            if (event.voice == voice) {
                event.voice = nullptr;
            }
        }
    }
    std::lock_guard lock(m_stateMutex);
    std::erase(m_voices, voice);
    voice->queue.clear();
    voice->inert = true;
}

VoiceResult Mixer::start(VoiceData& voice) {
    std::lock_guard lock(m_stateMutex);
    if (voice.inert) {
        return VoiceResult::InvalidCall;
    }
    voice.running = true;
    return VoiceResult::Ok;
}

VoiceResult Mixer::stop(VoiceData& voice) {
    std::lock_guard lock(m_stateMutex);
    if (voice.inert) {
        return VoiceResult::InvalidCall;
    }
    voice.running = false;
    return VoiceResult::Ok;
}

void Mixer::flushLocked(VoiceData& voice, std::vector<Event>& events) {
    for (const auto& queued : voice.queue) {
        events.push_back({&voice, EventKind::BufferEnd, queued.buffer.context});
        if (queued.buffer.flags & kEndOfStream) {
            events.push_back({&voice, EventKind::StreamEnd, nullptr});
        }
    }
    voice.queue.clear();
    voice.position = 0.0;
}

VoiceResult Mixer::flush(VoiceData& voice) {
    std::lock_guard callbacks(m_callbackMutex);
    std::vector<Event> events;
    {
        std::lock_guard lock(m_stateMutex);
        if (voice.inert) {
            return VoiceResult::InvalidCall;
        }
        flushLocked(voice, events);
    }
    deliver(events);
    return VoiceResult::Ok;
}

VoiceResult Mixer::submit(VoiceData& voice, const AudioBuffer& buffer) {
    const uint32_t block = voice.format.blockAlign;
    if (buffer.audioData == nullptr || block == 0) {
        return VoiceResult::InvalidArgument;
    }
    const uint32_t frames = buffer.audioBytes / block;
    VoiceData::Queued q;
    q.buffer = buffer;
    q.playBegin = buffer.playBegin;
    q.playEnd = buffer.playLength == 0 ? frames : buffer.playBegin + buffer.playLength;
    if (q.playBegin >= q.playEnd || q.playEnd > frames || q.playEnd < buffer.playLength) {
        return VoiceResult::InvalidArgument;
    }
    if (buffer.loopCount != 0) {
        q.infinite = buffer.loopCount == kLoopInfinite;
        q.loopsLeft = q.infinite ? 0 : std::min(buffer.loopCount, kMaxLoopCount);
        q.loopBegin = buffer.loopBegin;
        q.loopEnd = buffer.loopLength == 0 ? q.playEnd : buffer.loopBegin + buffer.loopLength;
        if (q.loopBegin < q.playBegin || q.loopBegin >= q.loopEnd || q.loopEnd > q.playEnd) {
            return VoiceResult::InvalidArgument;
        }
    }
    std::lock_guard lock(m_stateMutex);
    // Once shutdown has begun nothing is queued again, not even by the ends it reports: the
    // voice is about to turn inert and such a buffer would never play nor end.
    if (voice.inert || m_shutDown || voice.queue.size() >= kMaxQueuedBuffers) {
        return VoiceResult::InvalidCall;
    }
    if (voice.queue.empty()) {
        voice.position = q.playBegin;
    }
    voice.queue.push_back(q);
    return VoiceResult::Ok;
}

VoiceState Mixer::state(const VoiceData& voice) const {
    std::lock_guard lock(m_stateMutex);
    return {static_cast<uint32_t>(voice.queue.size()), voice.samplesPlayed};
}

void Mixer::setVolume(VoiceData& voice, float volume) {
    std::lock_guard lock(m_stateMutex);
    voice.volume = volume;
}

float Mixer::getVolume(const VoiceData& voice) const {
    std::lock_guard lock(m_stateMutex);
    return voice.volume;
}

size_t Mixer::eventsOfMix(const VoiceData& voice, uint32_t frames) const {
    const double step = static_cast<double>(voice.format.samplesPerSec) / static_cast<double>(m_rate);
    // The voice plays its queue as one run of pieces laid end to end: a buffer from its play
    // begin to its first end, each pass of its loop, what follows the last pass. None is shorter
    // than the shortest buffer or loop queued (and none of those is empty), so `frames` frames,
    // which move `frames * step` along the run, reach at most `frames * step / shortest` ends,
    // one more for the piece the voice stands in and one for rounding. Each end reports itself
    // (a loop's or a buffer's end); each buffer reports its start and its stream's end besides.
    uint32_t shortest = UINT32_MAX;
    for (const VoiceData::Queued& q : voice.queue) {
        shortest = std::min(shortest, q.playEnd - q.playBegin);
        if (q.loopEnd > q.loopBegin) {
            shortest = std::min(shortest, q.loopEnd - q.loopBegin);
        }
    }
    const auto ends = static_cast<size_t>(static_cast<double>(frames) * step / shortest) + 2;
    return ends + 2 * voice.queue.size();
}

void Mixer::mixVoice(VoiceData& voice, float* out, uint32_t frames, std::vector<Event>& events) {
    const WaveFormat& fmt = voice.format;
    const uint16_t srcChannels = fmt.channels;
    const uint16_t dstChannels = m_channels;
    const uint16_t bits = fmt.bitsPerSample;
    const uint32_t block = fmt.blockAlign;
    const double step = static_cast<double>(fmt.samplesPerSec) / static_cast<double>(m_rate);
    const float gain = voice.volume;
    float a[8];
    float b[8];

    auto currentEnd = [](const VoiceData::Queued& q) {
        return (q.infinite || q.loopsLeft > 0) ? q.loopEnd : q.playEnd;
    };

    for (uint32_t f = 0; f < frames && !voice.queue.empty(); ++f) {
        VoiceData::Queued* q = &voice.queue.front();
        if (!q->started) {
            q->started = true;
            events.push_back({&voice, EventKind::BufferStart, q->buffer.context});
        }
        uint32_t end = currentEnd(*q);
        const auto index = static_cast<uint32_t>(voice.position);
        const float frac = static_cast<float>(voice.position - index);
        const uint8_t* frame = q->buffer.audioData + static_cast<size_t>(index) * block;
        // The frame after the last one is where playback goes on: the loop start, or the
        // next queued buffer, so resampled streams run smoothly over buffer boundaries.
        const uint8_t* next = frame;
        if (index + 1 < end) {
            next = frame + block;
        } else if (q->infinite || q->loopsLeft > 0) {
            next = q->buffer.audioData + static_cast<size_t>(q->loopBegin) * block;
        } else if (voice.queue.size() > 1) {
            const VoiceData::Queued& following = voice.queue[1];
            next = following.buffer.audioData + static_cast<size_t>(following.playBegin) * block;
        }
        for (uint16_t c = 0; c < srcChannels; ++c) {
            a[c] = readSample(frame, bits, c);
            b[c] = readSample(next, bits, c);
            a[c] = (a[c] + (b[c] - a[c]) * frac) * gain;
        }
        float* dst = out + static_cast<size_t>(f) * dstChannels;
        if (srcChannels == dstChannels) {
            for (uint16_t c = 0; c < dstChannels; ++c) {
                dst[c] += a[c];
            }
        } else if (srcChannels == 1) {
            for (uint16_t c = 0; c < dstChannels; ++c) {
                dst[c] += a[0];
            }
        } else if (srcChannels < dstChannels) {
            for (uint16_t c = 0; c < srcChannels; ++c) {
                dst[c] += a[c];
            }
        } else {
            // More source channels than output channels: each output channel takes the mean
            // of the source channels that fall on it (source channel s goes to s mod n).
            for (uint16_t c = 0; c < dstChannels; ++c) {
                float sum = 0.0f;
                int count = 0;
                for (uint16_t s = c; s < srcChannels; s = static_cast<uint16_t>(s + dstChannels)) {
                    sum += a[s];
                    ++count;
                }
                dst[c] += sum / static_cast<float>(count);
            }
        }

        voice.position += step;
        ++voice.samplesPlayed;
        while (voice.position >= end) {
            if (q->infinite || q->loopsLeft > 0) {
                if (!q->infinite) {
                    --q->loopsLeft;
                }
                voice.position = q->loopBegin + (voice.position - end);
                events.push_back({&voice, EventKind::LoopEnd, q->buffer.context});
            } else {
                const double carry = voice.position - end;
                events.push_back({&voice, EventKind::BufferEnd, q->buffer.context});
                if (q->buffer.flags & kEndOfStream) {
                    events.push_back({&voice, EventKind::StreamEnd, nullptr});
                }
                voice.queue.pop_front();
                if (voice.queue.empty()) {
                    voice.position = 0.0;
                    break;
                }
                q = &voice.queue.front();
                q->started = true;
                events.push_back({&voice, EventKind::BufferStart, q->buffer.context});
                voice.position = q->playBegin + carry;
            }
            end = currentEnd(*q);
        }
    }
}

void Mixer::mix(float* out, uint32_t frames) noexcept {
    std::lock_guard callbacks(m_callbackMutex);
    m_events.clear();
    bool skipped = false;
    {
        std::lock_guard lock(m_stateMutex);
        const size_t samples = static_cast<size_t>(frames) * (m_channels == 0 ? 1 : m_channels);
        std::fill(out, out + samples, 0.0f);
        if (!m_hasMaster || m_shutDown || m_rate == 0) {
            return;
        }
        for (VoiceData* voice : m_voices) {
            if (!voice->running || voice->queue.empty()) {
                continue;
            }
            // The room for all the voice can report is made before it plays a frame, so its
            // frames run without a check and a voice that finds none stays where it stands.
            if (!makeRoom(m_events, eventsOfMix(*voice, frames))) {
                skipped = true;
                continue;
            }
            mixVoice(*voice, out, frames, m_events);
        }
        const float master = m_masterVolume;
        for (size_t i = 0; i < samples; ++i) {
            out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
        }
    }
    deliver(m_events);
    if (skipped && !m_saidNoMemory) {
        m_saidNoMemory = true;
        std::fputs("sound: no memory to mix it; some of it is skipped\n", stderr);
    }
}

void Mixer::deliver(std::vector<Event>& events) {
    struct Chained {
        Delivery*& innermost;
        Delivery delivery;
        Chained(Delivery*& chain, std::vector<Event>* list) : innermost(chain), delivery{list, chain} {
            innermost = &delivery;
        }
        ~Chained() { innermost = delivery.outer; }
    } chained(m_delivering, &events);
    for (size_t i = 0; i < events.size(); ++i) {
        const Event event = events[i];
        if (event.voice == nullptr || event.voice->callback == nullptr) {
            continue;
        }
        VoiceCallback* cb = event.voice->callback;
        switch (event.kind) {
        case EventKind::BufferStart:
            cb->OnBufferStart(event.context);
            break;
        case EventKind::BufferEnd:
            cb->OnBufferEnd(event.context);
            break;
        case EventKind::LoopEnd:
            cb->OnLoopEnd(event.context);
            break;
        case EventKind::StreamEnd:
            cb->OnStreamEnd();
            break;
        }
    }
}

void Mixer::shutdown() {
    {
        std::lock_guard lock(m_stateMutex);
        if (m_shutDown) {
            return;
        }
    }
    closeMaster();
    std::lock_guard callbacks(m_callbackMutex);
    std::vector<Event> events;
    {
        std::lock_guard lock(m_stateMutex);
        m_shutDown = true;
        for (VoiceData* voice : m_voices) {
            flushLocked(*voice, events);
            voice->running = false;
        }
    }
    // The voices stay registered until their ends are reported, so a voice destroyed by one
    // of these callbacks has its remaining events dropped; only then do they turn inert.
    deliver(events);
    std::lock_guard lock(m_stateMutex);
    for (VoiceData* voice : m_voices) {
        voice->inert = true;
    }
    m_voices.clear();
}

} // namespace Tavrin::Platform::Audio
