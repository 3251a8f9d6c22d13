/*
 * Fills a replay from the live game and moves it to or from a serializer. A recording starts with
 * initialize, grows through captureFrame and is written by serialize. Reading and writing run
 * through one shared field list, so the two directions cannot drift apart.
 */
#include "game/data/replay/ReplayInfo.h"

#include "engine/input/VirtualKey.h"
#include "engine/serialization/Serializer.h"
#include "engine/timer/SystemClock.h"
#include "game/core/manager/GameManager.h"

#include <ctime>

namespace Fenmoor::Replay {

using Tavrin::Serialization::TvSerializer;

CReplayFrame captureKeys(const Tavrin::InputSystem::TvVirtualKey& key, float frameValue) {
    CReplayFrame frame;
    for (uint32_t i = 0; i < CReplayFrame::kKeyCount; ++i) {
        CReplayKeyState& state = frame.keys[i];
        state.holdCount = key.getHoldCount(i);
        state.press = key.isPress(i) ? 1 : 0;
        state.push = key.isPush(i) ? 1 : 0;
        state.release = key.isRelease(i) ? 1 : 0;
        state.repeat = key.isRepeat(i) ? 1 : 0;
    }
    frame.frameValue = frameValue;
    return frame;
}

void CReplayInfo::initialize(CGameManager& game) {
    m_seed = Tavrin::Timer::TvSystemClock::getTime();
    // The generator gets the very seed that is stored, so seeding it again from the replay repeats
    // the same random sequence; without a generator the seed is still kept.
    if (Tavrin::Random::ITavrinRandomGenerator* random = game.getRandomGenerator()) {
        random->setSeed(m_seed);
    }
    m_dungeonScript.clear();
    m_frames.clear();
    m_result.clear();
    m_version.assign(kVersion);
    m_playerName.assign(game.getSetting().getPlayerName());
    // A failed clock read, -1, is stored as 4294967295.
    m_timeStamp = static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
}

// The frames and the result record of this replay stay as they are.
void CReplayInfo::copyHeader(const CReplayInfo& other) {
    m_seed = other.m_seed;
    m_dungeonScript = other.m_dungeonScript;
    m_version = other.m_version;
    m_playerName = other.m_playerName;
    m_timeStamp = other.m_timeStamp;
}

void CReplayInfo::captureFrame(const Tavrin::InputSystem::TvVirtualKey& key, float frameValue) {
    m_frames.push_back(captureKeys(key, frameValue));
}

bool CReplayInfo::transfer(TvSerializer& serializer) {
    // The order of these calls is the payload layout; changing it makes existing replay files and
    // chunks read wrongly.
    serializer.serializeValue(m_seed);
    serializer.serializeValue(m_version);
    serializer.serializeValue(m_dungeonScript);
    serializer.serializeValue(m_playerName);
    serializer.serializeValue(m_timeStamp);
    serializer.serializeVector(m_frames, false);
    serializer.serializeValue(m_result);
    return !serializer.hasFailed();
}

bool CReplayInfo::serialize(TvSerializer& serializer) {
    return transfer(serializer);
}

bool CReplayInfo::deserialize(TvSerializer& serializer) {
    m_frames.clear();
    const bool read = transfer(serializer);
    // A text read from a file ends inside its field, and nothing follows its end.
    m_version.assign(m_version.view());
    m_dungeonScript.assign(m_dungeonScript.view());
    m_playerName.assign(m_playerName.view());
    // Nothing is rolled back on false: the earlier frames are already gone, so the replay should
    // not be used as if unchanged.
    return read;
}

} // namespace Fenmoor::Replay
