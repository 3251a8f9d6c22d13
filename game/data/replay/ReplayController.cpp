/*
 * Records the game's keys frame by frame and plays them back into the game. While recording,
 * updateReplay captures each frame and moves full batches to numbered chunk files; reset later
 * joins the chunks into one replay file. For playback, loadReplayFile fills m_replay,
 * startPlayback restores the random seed, and updateReplay then overwrites the game keys with one
 * recorded frame per call. The public operations lock m_mutex, which is recursive because
 * loadReplayFile calls reset under it; the helpers that write, merge and play rely on their
 * caller's lock.
 */
#include "game/data/replay/ReplayController.h"

#include "engine/io/FileUtility.h"
#include "engine/system/RandomGenerator.h"
#include "game/core/manager/GameManager.h"
#include "game/data/replay/ReplayFile.h"
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>

namespace Fenmoor::Replay {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr const char16_t* kReplayDirectory = u"Replay/";
constexpr const char16_t* kTempDirectory = u"Temp/";

// For ASCII text, one unit per byte. The cast through unsigned char keeps a byte such as 0xE9 at
// 0x00E9 instead of sign-extending it to 0xFFE9.
std::u16string widen(const char* text) {
    std::u16string wide;
    for (; *text != '\0'; ++text) {
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    }
    return wide;
}

} // namespace

CReplayController::CReplayController(CGameManager& game) : m_game(game) {
    // Chunks still on disk from an earlier run are merged into a replay file here, so construction
    // may read, write and delete files.
    reset();
}

CReplayController::~CReplayController() = default;

std::u16string CReplayController::makeReplayFileName(const std::tm& localTime, uint32_t suffix) {
    char name[96];
    // std::tm counts years from 1900 and months from 0, hence the two additions.
    std::snprintf(name, sizeof name, "%04d%02d%02d%02d%02d%02d", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    std::u16string path = std::u16string(kReplayDirectory) + u"replay" + widen(name);
    // Suffixes 0 and 1 add nothing; 2 gives "_2" before the extension.
    if (suffix > 1) {
        std::snprintf(name, sizeof name, "_%u", suffix);
        path += widen(name);
    }
    return path + u".rpl";
}

// Chunk 7 becomes Temp/replay000007.tmp.
std::u16string CReplayController::makeChunkFileName(uint32_t chunk) {
    char number[16];
    std::snprintf(number, sizeof number, "%06u", chunk);
    return std::u16string(kTempDirectory) + u"replay" + widen(number) + u".tmp";
}

void CReplayController::reset() {
    Lock lock(m_mutex);
    // The frames recorded since the last chunk join the others on disk, so the merge below
    // keeps the whole recording.
    if (m_mode == eModeRecording && m_replay && !m_replay->getFrames().empty()) {
        // Has to come before m_chunkCounter and m_replay are replaced below, since writeChunk uses
        // both.
        writeChunk();
    }
    m_speed.store(1);
    m_mode = eModeOff;
    m_state = eStateIdle;
    m_frameCounter = 0;
    m_speedIndex = 0;
    m_chunkCounter = 0;
    m_virtualKey.reset();
    m_replay = std::make_shared<CReplayInfo>();
    m_replay->initialize(m_game);

    // Chunk numbers start at 0, so without that file there is nothing to merge.
    if (Tavrin::IO::isFileExist(makeChunkFileName(0))) {
        // The chunks make a replay of their own: the new recording starts empty, with its own
        // seed.
        CReplayInfo merged;
        const std::vector<std::u16string> chunks = mergeTempReplays(merged);
        // Nothing merged, nothing to write: an unreadable first chunk stays where it is, and no
        // empty replay joins the others at every start.
        if (!chunks.empty() && saveReplayFile(merged)) {
            // Deleted only once the merged file is written; after a failed save the chunks stay
            // for the next reset.
            for (const std::u16string& chunk : chunks) {
                Tavrin::IO::deleteFile(chunk);
            }
        }
    }
    m_virtualKey = std::make_shared<CReplayVirtualKey>();
}

// Appends the chunks' frames in number order and returns the paths it read, so that the caller
// deletes exactly those. It stops at the first gap: if chunk 3 cannot be read, only 0 to 2 are
// merged. The result info is that of the last chunk read.
std::vector<std::u16string> CReplayController::mergeTempReplays(CReplayInfo& merged) {
    std::vector<std::u16string> read;
    for (uint32_t n = 0; n <= kLastChunk; ++n) {
        const std::u16string path = makeChunkFileName(n);
        CReplayInfo chunk;
        std::string failure;
        if (!readReplayFile(chunk, path, failure)) {
            // The end of the chunks, or one that cannot be read: that one is named once.
            if (Tavrin::IO::isFileExist(path) && m_unreadableChunks.insert(path).second) {
                Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Error,
                                           failure + "; the replay chunk is left where it is");
            }
            break;
        }
        merged.copyHeader(chunk);
        merged.getResultInfo() = chunk.getResultInfo();
        std::vector<CReplayFrame>& frames = merged.getFrames();
        frames.insert(frames.end(), chunk.getFrames().begin(), chunk.getFrames().end());
        read.push_back(path);
    }
    return read;
}

bool CReplayController::saveReplay() {
    Lock lock(m_mutex);
    return saveReplayFile(*m_replay);
}

bool CReplayController::saveReplayFile(CReplayInfo& replay) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A second replay of the same second takes the next free suffix instead of the first's
    // file.
    std::u16string path = makeReplayFileName(local);
    for (uint32_t suffix = 2; Tavrin::IO::isFileExist(path); ++suffix) {
        path = makeReplayFileName(local, suffix);
    }
    // A first failure may only mean that the directory is missing, so it is created and the write
    // tried once more; only the second failure is logged.
    if (writeReplayFile(replay, path)) {
        return true;
    }
    Tavrin::IO::createDirectory(kReplayDirectory);
    std::string failure;
    if (!writeReplayFile(replay, path, failure)) {
        Tavrin::Platform::writeLog(Tavrin::Platform::LogCategory::Error, failure);
        return false;
    }
    return true;
}

bool CReplayController::writeChunk() {
    const std::u16string path = makeChunkFileName(m_chunkCounter);
    if (!writeReplayFile(*m_replay, path)) {
        Tavrin::IO::createDirectory(kTempDirectory);
        if (!writeReplayFile(*m_replay, path)) {
            // The frames stay and go with the next chunk under the same number.
            return false;
        }
    }
    ++m_chunkCounter;
    // From here m_replay holds only the frames since this chunk; the whole recording comes
    // together again in reset's merge.
    m_replay->getFrames().clear();
    return true;
}

bool CReplayController::loadReplayFile(const std::u16string& path) {
    Lock lock(m_mutex);
    // Ends whatever was running and saves a recording in progress. It comes before the read, so
    // after a failed load the controller is off with an empty replay.
    reset();
    CReplayInfo loaded;
    if (!readReplayFile(loaded, path)) {
        return false;
    }
    *m_replay = std::move(loaded);
    return true;
}

std::optional<CReplayFrame> CReplayController::getCurrentFrame() const {
    Lock lock(m_mutex);
    if (!m_replay || m_replay->getFrames().empty()) {
        return std::nullopt;
    }
    const std::vector<CReplayFrame>& frames = m_replay->getFrames();
    // Playback advances the counter after feeding a frame, so this is the frame to be fed next, or
    // the last one once the counter has run past the end.
    return m_frameCounter < frames.size() ? frames[m_frameCounter] : frames.back();
}

std::shared_ptr<CReplayVirtualKey> CReplayController::getVirtualKey() {
    Lock lock(m_mutex);
    if (m_mode != eModeOff && m_virtualKey) {
        return m_virtualKey;
    }
    const std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> keys = m_game.getVirtualKey();
    // With the mode off, a new object is built from the game's keys on each call, so callers see
    // their present state.
    m_virtualKey = keys ? std::make_shared<CReplayVirtualKey>(*keys) : std::make_shared<CReplayVirtualKey>();
    return m_virtualKey;
}

float CReplayController::frameValue() const {
    const IGameData* data = m_game.getGameData();
    return data != nullptr ? data->getFrameValue() : 0.0f;
}

void CReplayController::updateReplay(Tavrin::InputSystem::TvVirtualKey& gameKeys) {
    Lock lock(m_mutex);
    if (m_mode == eModeRecording) {
        m_virtualKey = std::make_shared<CReplayVirtualKey>(gameKeys);
        m_replay->captureFrame(gameKeys, frameValue());
        // The old counter value is compared, so the chunk is written on call number kChunkFrames:
        // with a size of 3 the values 0, 1 and 2 are tested against 1, and the third call writes.
        if (m_frameCounter++ > kChunkFrames - 2) {
            m_frameCounter = 0;
            writeChunk();
        }
        return;
    }
    const std::vector<CReplayFrame>& frames = m_replay->getFrames();
    // A stopped playback keeps its mode and position, so with this flag it goes on feeding frames,
    // without touching the speed or reaching eStateFinished.
    if (m_mode == eModePlayback && m_state == eStateIdle && m_feedAfterStop) {
        if (m_frameCounter < frames.size()) {
            playFrame(frames[m_frameCounter], gameKeys);
            ++m_frameCounter;
        }
        return;
    }
    if (m_mode != eModePlayback || m_state != eStatePlaying) {
        return;
    }
    if (m_frameCounter >= frames.size()) {
        // Past the last frame the game keys are the devices' again; the last frame is not
        // played a second time.
        m_state = eStateFinished;
        m_speed.store(1);
        return;
    }
    playFrame(frames[m_frameCounter], gameKeys);
    ++m_frameCounter;
    // Stored with each played frame, which is how a new index from setPlaybackSpeed takes effect.
    m_speed.store(kSpeedTable[m_speedIndex]);
}

void CReplayController::playFrame(const CReplayFrame& frame, Tavrin::InputSystem::TvVirtualKey& gameKeys) {
    if (!m_virtualKey) {
        m_virtualKey = std::make_shared<CReplayVirtualKey>();
    }
    m_virtualKey->setKeyStates(frame.keys);
    // The game keys answer push and release from their two newest samples: the older one is
    // set to what the recorded push and release imply, the newer one to the recorded state.
    const uint32_t count = std::min(gameKeys.getKeyCount(), CReplayFrame::kKeyCount);
    for (uint32_t i = 0; i < count; ++i) {
        const CReplayKeyState& key = frame.keys[i];
        // A push means the key was up before, a release that it was down; otherwise it was as it
        // is now. A held key (press 1, push 0, release 0) is thus down in both samples and gives
        // no new push.
        const bool wasDown = key.push != 0 ? false : key.release != 0 ? true : key.press != 0;
        gameKeys.setPress(i, wasDown);
    }
    // Makes the samples just set the older ones; the second loop then fills the newer ones.
    gameKeys.swapBuffers();
    for (uint32_t i = 0; i < count; ++i) {
        gameKeys.setPress(i, frame.keys[i].press != 0);
        gameKeys.setHoldCount(i, frame.keys[i].holdCount);
    }
}

int32_t CReplayController::getMode() const {
    Lock lock(m_mutex);
    return m_mode;
}

void CReplayController::setMode(int32_t mode) {
    Lock lock(m_mutex);
    // Changes the mode alone; state, counter and speed stay as they are.
    m_mode = mode;
}

int32_t CReplayController::getPlaybackState() const {
    Lock lock(m_mutex);
    return m_state;
}

uint32_t CReplayController::getSpeedIndex() const {
    Lock lock(m_mutex);
    return m_speedIndex;
}

uint32_t CReplayController::getFrameCounter() const {
    Lock lock(m_mutex);
    return m_frameCounter;
}

bool CReplayController::startPlayback() {
    Lock lock(m_mutex);
    // With no frames loaded, nothing is changed.
    if (m_replay->getFrames().empty()) {
        return false;
    }
    m_mode = eModePlayback;
    m_state = eStatePlaying;
    m_frameCounter = 0;
    m_speed.store(kSpeedTable[m_speedIndex]);
    m_virtualKey = std::make_shared<CReplayVirtualKey>();
    if (Tavrin::Random::ITavrinRandomGenerator* random = m_game.getRandomGenerator()) {
        // The same seed lets the game draw the same random numbers as when the keys were recorded.
        random->setSeed(m_replay->getSeed());
    }
    return true;
}

bool CReplayController::stopPlayback() {
    Lock lock(m_mutex);
    // The mode stays eModePlayback and the frame counter keeps its place, which updateReplay needs
    // for feeding after a stop.
    m_state = eStateIdle;
    // A stopped playback leaves the game at its own pace, not at the playback's.
    m_speed.store(1);
    return true;
}

void CReplayController::setFeedAfterStop(bool feed) {
    Lock lock(m_mutex);
    m_feedAfterStop = feed;
}

void CReplayController::pausePlayback() {
    Lock lock(m_mutex);
    if (m_mode == eModePlayback && m_state == eStatePlaying) {
        m_state = eStatePaused;
        // Speed 0 marks the pause; updateReplay returns early in this state, so the position holds
        // until resumePlayback.
        m_speed.store(0);
    }
}

void CReplayController::resumePlayback() {
    Lock lock(m_mutex);
    if (m_mode == eModePlayback && m_state == eStatePaused) {
        m_state = eStatePlaying;
        m_speed.store(kSpeedTable[m_speedIndex]);
    }
}

void CReplayController::setPlaybackSpeed(uint32_t n) {
    Lock lock(m_mutex);
    if (m_mode == eModePlayback) {
        // Indexes past the table wrap round: its size gives 0. m_speed itself follows at the next
        // played frame or on resuming.
        m_speedIndex = n % kSpeedTable.size();
    }
}

std::shared_ptr<CReplayInfo> CReplayController::getReplayInfo() const {
    Lock lock(m_mutex);
    // The caller shares the live object, and the lock covers only the copy of the pointer. A later
    // reset makes a new object and leaves this one to its holders.
    return m_replay;
}

std::u16string CReplayController::getDungeonScript() const {
    Lock lock(m_mutex);
    return m_replay->getDungeonScript();
}

void CReplayController::setDungeonScript(const std::u16string& path) {
    Lock lock(m_mutex);
    m_replay->setDungeonScript(path);
}

} // namespace Fenmoor::Replay
