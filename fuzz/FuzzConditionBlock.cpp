// Reads arbitrary bytes as an actor's saved conditions, as a save loader would, and writes a
// block that was accepted back out: the same bytes must come out again.
#include "engine/serialization/Serializer.h"
#include "game/actor/condition/ConditionController.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tavrin::Serialization::TvSerializer reader;
    reader.getBuffer().assign(data, data + size);
    reader.setMode(false);
    Fenmoor::Actor::Condition::CConditionController conditions(nullptr);
    conditions.serialize(reader);
    if (reader.hasFailed()) {
        return 0;
    }
    Tavrin::Serialization::TvSerializer writer;
    writer.setMode(true);
    conditions.serialize(writer);
    const uint32_t consumed = reader.getPosition();
    if (writer.size() != consumed || std::memcmp(writer.getBuffer().data(), data, consumed) != 0) {
        std::abort();
    }
    return 0;
}
