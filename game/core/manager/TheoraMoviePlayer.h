#pragma once

#include "engine/movie/TheoraPlayer.h"
#include "game/core/manager/MoviePlayer.h"

#include <memory>

namespace Fenmoor {

// The game's movie player: the engine's Theora player, drawing with the renderer and playing
// its sound through the voice engine, which it keeps alive as long as it plays.
class CTheoraMoviePlayer final : public IMoviePlayer {
public:
    // `renderer` is not owned; `voices` may be null (no sound device: a movie with sound then
    // cannot be opened).
    CTheoraMoviePlayer(Tavrin::Graphics::ITavrinRenderer* renderer,
                       std::shared_ptr<Tavrin::Platform::Audio::VoiceEngine> voices);

    bool open(const std::u16string& path, std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> reader,
              uint16_t x, uint16_t y, uint16_t width, uint16_t height, bool startNow) override;
    void setLoop(bool loop) override { m_player.setLoop(loop); }
    bool play() override { return m_player.play(); }
    void stop() override { m_player.stop(); }
    bool isPlaying() const override { return m_player.isPlaying(); }
    void draw() override { m_player.draw(); }
    void releaseDeviceObjects() override { m_player.releaseDeviceObjects(); }
    bool recreateDeviceObjects() override { return m_player.recreateDeviceObjects(); }

private:
    // Declared first: the player, which holds a plain pointer to it, goes before it.
    std::shared_ptr<Tavrin::Platform::Audio::VoiceEngine> m_voices;
    Theora::TheoraPlayer m_player;
};

} // namespace Fenmoor
