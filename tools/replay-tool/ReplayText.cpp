/*
 * Converts between a replay and its key-state text, with CFrameDeriver used in both directions.
 * describeReplay reduces each frame to its held keys and frame value, then derives the frame again
 * from those to count where the recording differs. buildReplay checks the frame total, fills the
 * header and expands the runs into frames. Each uses one fresh deriver for the whole replay,
 * because a frame's key states depend on the frames before it.
 */
#include "tools/replay-tool/ReplayText.h"

#include "engine/serialization/Serializer.h"
#include "game/data/replay/ReplayInfo.h"
#include "game/data/save/SaveContainer.h"
#include "tools/replay-tool/FrameDeriver.h"

#include <cstring>

namespace Fenmoor::Tools::ReplayTool {

namespace {

uint32_t heldKeys(const Replay::CReplayFrame& frame) {
    uint32_t keys = 0;
    for (uint32_t key = 0; key < Replay::CReplayFrame::kKeyCount; ++key) {
        if (frame.keys[key].press != 0) {
            keys |= 1u << key;
        }
    }
    return keys;
}

// The most frames whose replay payload the save container still takes.
uint64_t maxFrames() {
    // An empty replay serializes to just the bytes around the frames. What the payload limit
    // leaves after them is divided by the size of one frame, rounded down.
    Replay::CReplayInfo empty;
    Tavrin::Serialization::TvSerializer serializer;
    empty.serialize(serializer);
    return (SaveContainer::kMaxPayloadSize - serializer.getBuffer().size()) / sizeof(Replay::CReplayFrame);
}

} // namespace

CReplayDump describeReplay(const Replay::CReplayInfo& replay) {
    CReplayDump dump;
    CReplayHeader& header = dump.text.header;
    header.seed = replay.getSeed();
    header.version = replay.getVersion();
    header.playerName = replay.getPlayerName();
    header.timeStamp = replay.getTimeStamp();
    header.dungeonPath = replay.getDungeonScript();

    CFrameDeriver deriver;
    std::vector<CHeldRun>& runs = dump.text.runs;
    const std::vector<Replay::CReplayFrame>& frames = replay.getFrames();
    for (size_t index = 0; index < frames.size(); ++index) {
        const Replay::CReplayFrame& frame = frames[index];
        const uint32_t keys = heldKeys(frame);
        // The comparison runs for every frame, which keeps the deriver in step. The count goes up
        // only on a difference, and its old value of 0 marks the first one.
        if (!sameKeyStates(frame, deriver.next(keys, frame.frameValue)) && dump.differingFrames++ == 0) {
            dump.firstDifferingFrame = index;
        }
        // Frame values are compared by their bits, so a run never joins two values that print
        // alike.
        if (!runs.empty() && runs.back().keys == keys &&
            std::memcmp(&runs.back().frameValue, &frame.frameValue, sizeof(float)) == 0 &&
            runs.back().frames < UINT32_MAX) {
            ++runs.back().frames;
        } else {
            // Also reached when the last run is already at UINT32_MAX frames, so its count cannot
            // wrap to 0.
            runs.push_back(CHeldRun{1, keys, frame.frameValue});
        }
    }
    return dump;
}

bool buildReplay(const CKeyText& text, Replay::CReplayInfo& replay, std::string& error) {
    // Summed in 64 bits, as two runs of 4294967295 frames already exceed 32, and before any frame
    // is made, so an oversized text is refused without reserving memory for it.
    uint64_t total = 0;
    for (const CHeldRun& run : text.runs) {
        total += run.frames;
    }
    if (total == 0) {
        error = "the text holds no frames";
        return false;
    }
    if (total > maxFrames()) {
        error = "the text holds " + std::to_string(total) + " frames, more than a replay file holds (" +
                std::to_string(maxFrames()) + ")";
        return false;
    }

    // The count checks above leave the caller's replay untouched; a header text that is too long
    // fails after this point, with the replay partly filled.
    replay = Replay::CReplayInfo();
    const CReplayHeader& header = text.header;
    replay.setSeed(header.seed);
    replay.setVersion(header.version);
    replay.setPlayerName(header.playerName);
    replay.setTimeStamp(header.timeStamp);
    replay.setDungeonScript(header.dungeonPath);
    // The fields keep what fits; a text they cut would come back shorter.
    const auto fits = [&error](const char* name, const std::u16string& given, const std::u16string& kept) {
        if (given != kept) {
            error = std::string("the ") + name + " is longer than the replay's field holds";
            return false;
        }
        return true;
    };
    if (!fits("version", header.version, replay.getVersion()) ||
        !fits("player name", header.playerName, replay.getPlayerName()) ||
        !fits("dungeon path", header.dungeonPath, replay.getDungeonScript())) {
        return false;
    }

    CFrameDeriver deriver;
    std::vector<Replay::CReplayFrame>& frames = replay.getFrames();
    frames.reserve(static_cast<size_t>(total));
    for (const CHeldRun& run : text.runs) {
        // One call per frame, even within a run: three frames of key 0 are three updates with mask
        // 1, and their key states may differ.
        for (uint32_t i = 0; i < run.frames; ++i) {
            frames.push_back(deriver.next(run.keys, run.frameValue));
        }
    }
    return true;
}

} // namespace Fenmoor::Tools::ReplayTool
