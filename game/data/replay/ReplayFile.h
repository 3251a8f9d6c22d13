#pragma once

#include <string>

namespace Fenmoor::Replay {

class CReplayInfo;

// A replay file written or read on its own, through the save container: no game data, floor
// or older save format goes with it. Reading refuses a short or corrupt file.
bool writeReplayFile(CReplayInfo& replay, const std::u16string& path);
// The same; on failure `failure` says which file and why, in one line.
bool writeReplayFile(CReplayInfo& replay, const std::u16string& path, std::string& failure);
bool readReplayFile(CReplayInfo& replay, const std::u16string& path);
// The same; on failure `failure` says which file and why, in one line.
bool readReplayFile(CReplayInfo& replay, const std::u16string& path, std::string& failure);

} // namespace Fenmoor::Replay
