// Reads arbitrary bytes as a replay file's payload, as the replay controller reads a replay
// or a recording's chunk, and checks that an accepted replay is written and read back the same.
#include "engine/serialization/Serializer.h"
#include "game/data/replay/ReplayInfo.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Fenmoor::Replay::CReplayInfo;
    Tavrin::Serialization::TvSerializer input;
    input.getBuffer().assign(data, data + size);
    input.setMode(false);
    CReplayInfo replay;
    if (!replay.deserialize(input)) {
        return 0;
    }
    Tavrin::Serialization::TvSerializer first;
    if (!replay.serialize(first)) {
        std::abort();
    }
    first.setMode(false);
    CReplayInfo again;
    Tavrin::Serialization::TvSerializer second;
    if (!again.deserialize(first) || !again.serialize(second) || second.getBuffer() != first.getBuffer()) {
        std::abort();
    }
    return 0;
}
