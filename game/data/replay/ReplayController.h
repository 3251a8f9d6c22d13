#pragma once

#include "game/core/manager/ReplayControl.h"
#include "game/data/replay/ReplayInfo.h"
#include "game/data/replay/ReplayVirtualKey.h"

#include <array>
#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Fenmoor {
class CGameManager;
}

namespace Fenmoor::Replay {

// Records the game keys of an expedition and plays them back. While recording, each update
// pass appends a frame of the twelve game keys; every 602 frames they go to a chunk file
// ("Temp/replay000000.tmp", then 000001, ...) and leave memory. `reset` (at start-up at the
// latest) merges the chunks into one replay file ("Replay/replayYYYYMMDDhhmmss.rpl"), so an
// interrupted recording is not lost. While playing back, each update pass puts the keys of
// the next frame in place of the game keys, at 1, 2, 4, 8 or 16 update passes per frame.
//
// Scripts and loader threads reach it too (the floor reader names the dungeon script), so
// every operation takes the controller's own lock; the speed is read by the frame loop
// without it.
class CReplayController : public IReplayControl {
public:
    enum Mode : int32_t { eModeOff = 0, eModeRecording = 1, eModePlayback = 2 };
    enum State : int32_t { eStateIdle = 0, eStatePlaying = 1, eStatePaused = 2, eStateFinished = 3 };
    static constexpr std::array<uint32_t, 5> kSpeedTable{1, 2, 4, 8, 16};
    // A chunk is written once the recording holds this many frames.
    static constexpr uint32_t kChunkFrames = 602;
    // The highest chunk number a merge looks for.
    static constexpr uint32_t kLastChunk = 65534;

    // Resets, which merges the chunks a recording left behind into a replay file.
    explicit CReplayController(CGameManager& game);
    ~CReplayController() override;
    CReplayController(const CReplayController&) = delete;
    CReplayController& operator=(const CReplayController&) = delete;

    // Stops recording and playing, with a new recording replay (see CReplayInfo::initialize).
    // A recording in progress first writes its frames as the next chunk; then every chunk on
    // disk is merged, in order, into one replay file, and the chunks are deleted once that
    // file is written (a failed write keeps them for the next reset).
    void reset();
    // Writes the current replay to a new replay file named after the local time (with "_2",
    // "_3", ... when that name is taken), creating "Replay/" when needed.
    bool saveReplay();
    // `reset`, then the replay file into the current replay; false when it cannot be read.
    bool loadReplayFile(const std::u16string& path);
    // "replay.rpl" of the working directory.
    bool loadDefaultReplay() { return loadReplayFile(u"replay.rpl"); }

    // The frame at the frame counter, the last one past the end, none without frames.
    std::optional<CReplayFrame> getCurrentFrame() const;
    // Recording or playing: the replay's key. Off: a new snapshot of the game keys, kept as
    // the replay's key.
    std::shared_ptr<CReplayVirtualKey> getVirtualKey();

    // The per-update step (see IReplayControl).
    void updateReplay(Tavrin::InputSystem::TvVirtualKey& gameKeys) override;
    uint32_t getSpeed() const override { return m_speed.load(); }

    int32_t getMode() const;
    // Stores the mode; a playback starts with startPlayback.
    void setMode(int32_t mode);
    int32_t getPlaybackState() const;
    uint32_t getSpeedIndex() const;
    uint32_t getFrameCounter() const;

    // Plays the current replay from its first frame: mode 2, state playing, the game's random
    // generator seeded with the replay's seed. False when the replay has no frames.
    bool startPlayback();
    // Playback state idle, one update pass per frame again. True.
    bool stopPlayback();
    // A test harness acting as the player: once a playback is stopped, the frames it did not
    // play go on in place of the game keys, one per update pass, until they run out (the
    // playback itself stays stopped).
    void setFeedAfterStop(bool feed);
    // While playing: no update pass runs (speed 0) until resumePlayback.
    void pausePlayback();
    void resumePlayback();
    // In playback mode only: the speed index := n modulo 5, taken at the next frame.
    void setPlaybackSpeed(uint32_t n);

    // The current replay (always present) and the fields the scenes and scripts use.
    std::shared_ptr<CReplayInfo> getReplayInfo() const;
    std::u16string getDungeonScript() const;
    void setDungeonScript(const std::u16string& path);

    // "Replay/replay20100814090503.rpl" for that local time; with suffix n > 1,
    // "Replay/replay20100814090503_n.rpl".
    static std::u16string makeReplayFileName(const std::tm& localTime, uint32_t suffix = 1);
    // "Temp/replay000000.tmp" for chunk 0.
    static std::u16string makeChunkFileName(uint32_t chunk);

private:
    // Loads chunk 0, 1, ... into `merged` until one cannot be read; the paths it read.
    std::vector<std::u16string> mergeTempReplays(CReplayInfo& merged);
    bool saveReplayFile(CReplayInfo& replay);
    // The recorded frames to the next chunk; they leave memory only once written.
    bool writeChunk();
    // The frame's twelve states into the replay's key and in place of the game keys.
    void playFrame(const CReplayFrame& frame, Tavrin::InputSystem::TvVirtualKey& gameKeys);
    float frameValue() const;

    CGameManager& m_game;
    mutable std::recursive_mutex m_mutex;
    std::shared_ptr<CReplayInfo> m_replay;
    std::atomic<uint32_t> m_speed{1};
    int32_t m_mode = eModeOff;
    int32_t m_state = eStateIdle;
    // Playback: the index of the current frame. Recording: the frames since the last chunk.
    uint32_t m_frameCounter = 0;
    uint32_t m_speedIndex = 0;
    uint32_t m_chunkCounter = 0;
    bool m_feedAfterStop = false;
    std::shared_ptr<CReplayVirtualKey> m_virtualKey;
    // The chunks already named on stderr as unreadable: each is named once.
    std::set<std::u16string> m_unreadableChunks;
};

} // namespace Fenmoor::Replay
