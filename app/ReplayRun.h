#pragma once

#include "app/CommandLine.h"
#include "app/LoaderWait.h"
#include "game/core/manager/ReplayRun.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Fenmoor {

class CGameManager;
namespace Replay {
class CReplayController;
}

// The developer's replay options as the frame loop serves them. The run starts at the first
// update of the first title scene: a recording takes a fresh seed, a playback loads its file
// and takes the file's seed, and either seeds the game's random generator with it. From then
// on the run is deterministic (see IReplayRun). A playback's frames that the result scene's
// stop left unplayed go on as the player's input; with `exitAfterReplay` the program ends in
// order 60 update passes after the file's last frame; without it an unpaced playback is paced
// from the file's last frame on, as the game is while nobody touches it. Shots are the frames drawn after the
// listed replay frames, as DIR/frame_K.png.
//
// Every call but `finish` comes from the game thread; `finish` comes after it has ended.
class CReplayRun final : public IReplayRun {
public:
    static constexpr int32_t kTitleScene = 5;
    static constexpr uint32_t kPassesAfterReplay = 60;

    CReplayRun(CGameManager& game, CCommandLine options, CLoaderWait wait = CLoaderWait());

    bool isDeterministic() const override { return m_started; }
    bool isPaced() const override { return !(m_started && m_options.unpaced) || m_pacedAfterEnd; }
    void waitForLoaders() override;
    void onReplayKeys(Tavrin::InputSystem::TvVirtualKey& gameKeys) override;
    void onSceneEntered(int32_t sceneID) override;
    bool isFrameWanted() const override { return !m_pendingShots.empty(); }
    void onFrameDrawn(Tavrin::Graphics::ITavrinRenderer& renderer) override;

    // The program ends in order: a recording goes to its replay file (the controller's
    // "Replay/replayYYYYMMDDhhmmss.rpl"). Once only.
    void finish();

    bool isStarted() const { return m_started; }
    // The replay frames the run has consumed (recorded or played) so far.
    uint32_t getFrameCount() const { return m_frameCount; }
    // The loaders the wait looks at: the floor's loader and its action loader.
    std::vector<CLoaderProbe> getLoaders() const;

private:
    Replay::CReplayController* controller() const;
    void start(Tavrin::InputSystem::TvVirtualKey& gameKeys);
    // A replay frame was consumed in this update pass.
    void onFrameConsumed();
    void end(const char* reason);

    CGameManager& m_game;
    CCommandLine m_options;
    CLoaderWait m_wait;
    bool m_started = false;
    bool m_titleSeen = false;
    bool m_finished = false;
    bool m_closing = false;
    uint32_t m_frameCount = 0;
    // Playback: the file's frame count, and the passes since its last frame was played.
    uint32_t m_fileFrames = 0;
    uint32_t m_passesAfterEnd = 0;
    // An unpaced playback that the program outlives goes at the game's own pace once its file
    // has been played: the run is brought to a place quickly and then left there at rest.
    bool m_pacedAfterEnd = false;
    // The listed frames consumed since the last drawing: the next one is their shot.
    std::vector<uint32_t> m_pendingShots;
};

} // namespace Fenmoor
