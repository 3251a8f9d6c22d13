#pragma once

#include "app/CommandLine.h"
#include "app/LoaderWait.h"
#include "game/core/manager/ReplayRun.h"
#include "platform/FrameMailbox.h"
#include "platform/graphics/Canvas.h"

#include <cstdint>
#include <fstream>
#include <optional>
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
// from the file's last frame on, as the game is while nobody touches it. Shots are the frames
// drawn after the listed replay frames, as DIR/frame_K.png. From the run's start on, each frame
// drawn may be written to a file as a hash of its pixels, and checked against a full redraw of
// its draws; and the game thread may be made to pause after each update, to shift its timing
// against the other threads'.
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
    // --pause-after-update: the game thread sleeps (interruptibly) once the run has started.
    void onUpdated() override;
    void onSceneEntered(int32_t sceneID) override;
    bool isFrameWanted() const override { return !m_pendingShots.empty(); }
    void onFrameDrawn(Tavrin::Graphics::ITavrinRenderer& renderer) override;

    // The program ends in order: a recording goes to its replay file (the controller's
    // "Replay/replayYYYYMMDDhhmmss.rpl"), and the full-redraw check says what it saw. Once only.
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
    void writeShots(const Tavrin::Platform::Frame* picture);
    void writeHash(Tavrin::Graphics::ITavrinRenderer& renderer);
    void checkRedraw(Tavrin::Graphics::ITavrinRenderer& renderer);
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
    // --frame-hashes: the file, the frame read back for it (its memory reused), and the last
    // hash with the renderer's count of new frames when it was taken.
    std::ofstream m_hashes;
    Tavrin::Platform::Frame m_picture;
    uint32_t m_lastHash = 0;
    std::optional<uint64_t> m_hashedFrame;
    // --check-redraw: on once the run has started; what the canvas had seen at the last frame.
    bool m_checkingRedraw = false;
    Tavrin::Platform::RedrawCheck m_redrawSeen;
};

} // namespace Fenmoor
