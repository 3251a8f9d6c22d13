/*
 * Forwards opening a movie to the engine's Theora player, and builds the game manager's movie
 * player with the voice engine of the current audio device.
 */
#include "game/core/manager/TheoraMoviePlayer.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/xaudio2/XAudio2Device.h"
#include "game/core/manager/GameManager.h"

namespace Fenmoor {

// The raw pointer comes from m_voices because the move has already emptied the parameter; this
// relies on m_voices being declared before m_player.
CTheoraMoviePlayer::CTheoraMoviePlayer(Tavrin::Graphics::ITavrinRenderer* renderer,
                                       std::shared_ptr<Tavrin::Platform::Audio::VoiceEngine> voices)
    : m_voices(std::move(voices)), m_player(renderer, m_voices.get()) {}

bool CTheoraMoviePlayer::open(const std::u16string& path,
                              std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader, uint16_t x,
                              uint16_t y, uint16_t width, uint16_t height, bool startNow) {
    return m_player.open(path, std::move(reader), x, y, width, height, startNow);
}

std::unique_ptr<IMoviePlayer> CGameManager::createMoviePlayer() const {
    if (m_moviePlayerMaker) {
        return m_moviePlayerMaker();
    }
    std::shared_ptr<Tavrin::Platform::Audio::VoiceEngine> voices;
    if (auto* audio = Tavrin::AudioSystem::TvAudioSystem::getInstance()) {
        const auto device = audio->getDevice();
        // With no device, or one of another type, the cast gives null and voices stays empty, so
        // the player is still made but has no voice engine.
        if (auto* xaudio = dynamic_cast<Tavrin::AudioSystem::XAudio2::XAudio2Device*>(device.get())) {
            voices = xaudio->getEngine();
        }
    }
    return std::make_unique<CTheoraMoviePlayer>(m_pRenderer.get(), std::move(voices));
}

} // namespace Fenmoor
