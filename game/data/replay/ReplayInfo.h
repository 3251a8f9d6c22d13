#pragma once

#include "engine/serialization/FixedText.h"
#include "game/data/game/ResultInfo.h"
#include "game/data/replay/ReplayFrame.h"
#include "game/data/save/SaveDataContext.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tavrin::InputSystem {
class TvVirtualKey;
}

namespace Fenmoor {
class CGameManager;
}

namespace Fenmoor::Replay {

// One replay: the random seed, who played which dungeon when, the frames of keys, and the
// final result record. Its payload is the body of a replay file and of a recording's chunks:
// seed (u32), version text (128 bytes), dungeon script path (256), player name (128), time
// stamp (u32), the frames (u32 count, 100 bytes each), the result record (9,800 bytes).
class CReplayInfo : public ISaveRecord {
public:
    static constexpr const char16_t* kVersion = u"1.00";

    // Empty: every field zero, no frames. `initialize` makes it a new recording.
    CReplayInfo() = default;

    // A new recording: seed := the millisecond clock, which also seeds the game's random
    // generator; no dungeon script, no frames, a cleared result record; version "1.00", the
    // settings' player name, the current time.
    void initialize(CGameManager& game);

    uint32_t getSeed() const { return m_seed; }
    void setSeed(uint32_t seed) { m_seed = seed; }
    std::vector<CReplayFrame>& getFrames() { return m_frames; }
    const std::vector<CReplayFrame>& getFrames() const { return m_frames; }
    // The dungeon script path, cut to 127 units.
    void setDungeonScript(std::u16string_view path) { m_dungeonScript.assign(path); }
    std::u16string getDungeonScript() const { return m_dungeonScript.str(); }
    CResultInfo& getResultInfo() { return m_result; }
    const CResultInfo& getResultInfo() const { return m_result; }
    std::u16string getVersion() const { return m_version.str(); }
    void setVersion(std::u16string_view text) { m_version.assign(text); }
    std::u16string getPlayerName() const { return m_playerName.str(); }
    void setPlayerName(std::u16string_view name) { m_playerName.assign(name); }
    // Seconds since 1970 (UTC), low 32 bits.
    uint32_t getTimeStamp() const { return m_timeStamp; }
    void setTimeStamp(uint32_t seconds) { m_timeStamp = seconds; }

    // Copies the seed, the dungeon script, the version text, the player name and the time
    // stamp of another replay (a chunk of the same recording).
    void copyHeader(const CReplayInfo& other);
    // Appends a frame of the key's twelve states and the frame value.
    void captureFrame(const Tavrin::InputSystem::TvVirtualKey& key, float frameValue);

    bool serialize(Tavrin::Serialization::TvSerializer& serializer) override;
    // Empties the frames first; false when the payload is short.
    bool deserialize(Tavrin::Serialization::TvSerializer& serializer) override;

private:
    bool transfer(Tavrin::Serialization::TvSerializer& serializer);

    uint32_t m_seed = 0;
    std::vector<CReplayFrame> m_frames;
    Tavrin::Serialization::FixedText<128> m_dungeonScript;
    CResultInfo m_result;
    Tavrin::Serialization::FixedText<64> m_version;
    Tavrin::Serialization::FixedText<64> m_playerName;
    uint32_t m_timeStamp = 0;
};

// The frame of a virtual key's twelve states at this moment.
CReplayFrame captureKeys(const Tavrin::InputSystem::TvVirtualKey& key, float frameValue);

} // namespace Fenmoor::Replay
