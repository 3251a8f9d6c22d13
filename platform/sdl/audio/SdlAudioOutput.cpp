#include "platform/Log.h"
#include "platform/audio/AudioOutputs.h"

#include <SDL.h>

#include <cstring>
#include <string>

namespace Tavrin::Platform::Audio {

namespace {

// Mixes in SDL's audio callback: float samples, stereo, 48 kHz unless the device insists on
// another rate.
class SdlAudioOutput final : public AudioOutput {
public:
    ~SdlAudioOutput() override { close(); }

    bool open(Mixer* mixer, uint32_t& rate, uint16_t& channels) override {
        if (m_device != 0) {
            return false;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            writeLog(LogCategory::Debug, std::string("SDL audio unavailable: ") + SDL_GetError());
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlAudioOutput::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        m_mixer = mixer;
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (m_device == 0) {
            writeLog(LogCategory::Debug, std::string("SDL audio device not opened: ") + SDL_GetError());
            m_mixer = nullptr;
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        m_channels = have.channels;
        rate = static_cast<uint32_t>(have.freq);
        channels = have.channels;
        SDL_PauseAudioDevice(m_device, 0);
        return true;
    }

    void close() override {
        if (m_device == 0) {
            return;
        }
        // Returns once the callback has finished.
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
        m_mixer = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    static void SDLCALL callback(void* userdata, Uint8* stream, int len) {
        auto* self = static_cast<SdlAudioOutput*>(userdata);
        // SDL does not clear the buffer, and the first calls may come before the mixer knows
        // its format: whatever it does not write stays silent.
        std::memset(stream, 0, static_cast<size_t>(len));
        const auto frames = static_cast<uint32_t>(len) / (sizeof(float) * self->m_channels);
        self->m_mixer->mix(reinterpret_cast<float*>(stream), frames);
    }

    SDL_AudioDeviceID m_device = 0;
    Mixer* m_mixer = nullptr;
    uint16_t m_channels = 2;
};

} // namespace

std::shared_ptr<AudioOutput> createSdlAudioOutput() {
    return std::make_shared<SdlAudioOutput>();
}

} // namespace Tavrin::Platform::Audio
