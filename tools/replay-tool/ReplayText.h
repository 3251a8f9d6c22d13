#pragma once

#include "tools/replay-tool/KeyText.h"

#include <cstdint>
#include <string>

namespace Fenmoor::Replay {
class CReplayInfo;
}

namespace Fenmoor::Tools::ReplayTool {

// A replay told as key-state text. The text keeps only which keys are held; where a recording
// holds other states than holding those keys gives (a key still held across the game's key
// reset pushes again; a recording that began with a key down), the text cannot say so, and
// the frames are counted here.
struct CReplayDump {
    CKeyText text;
    uint64_t differingFrames = 0;
    uint64_t firstDifferingFrame = 0; // 0-based; meaningful when differingFrames > 0
};

// The header and the frames of a replay, runs of identical frames (held keys and frame value)
// collapsed.
CReplayDump describeReplay(const Replay::CReplayInfo& replay);

// The replay of a key-state text: its header, the frames of its runs with the key states the
// game's virtual key gives, and a cleared result record. False with a one-line message when
// the text holds no frame, more frames than a replay file holds, or a header text longer than
// its field.
bool buildReplay(const CKeyText& text, Replay::CReplayInfo& replay, std::string& error);

} // namespace Fenmoor::Tools::ReplayTool
