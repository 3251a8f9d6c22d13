// Reads arbitrary bytes through every read operation of the serializer, as a loader would.
#include "engine/serialization/Serializer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// The fields take 4 + 2 + 1 + 1 = 8 bytes with no padding, so no byte of a record lies outside a
// field.
struct Record {
    uint32_t id;
    uint16_t flags;
    uint8_t kind;
    uint8_t level;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tavrin::Serialization;
    TvSerializer s;
    s.setMode(false);
    s.getBuffer().assign(data, data + size);

    uint32_t number = 0;
    float real = 0;
    bool flag = false;
    std::u16string wide;
    std::string narrow;
    std::vector<bool> flags;
    std::vector<std::u16string> floors;
    std::vector<Record> records;
    Tavrin::System::binary_search_map<std::u16string, bool> switches;
    Tavrin::System::binary_search_map<uint32_t, Record> items;
    // Each read starts where the one before it stopped, so a length taken early on decides which
    // bytes the later reads see.
    s.serializeValue(number).serializeValue(flag).serialize(wide).serialize(narrow).serialize(flags);
    s.serializeVector(floors, false).serializeVector(records, false);
    s.serializeMap(switches, false).serializeMap(items, false).serializeValue(real);
    // Whatever the input claims, neither the position nor the remaining count may exceed the
    // buffer.
    if (s.getPosition() > s.size() || s.remaining() > s.size()) {
        std::abort();
    }
    // With input present, standing at 0 without a failure would mean the reads neither advanced
    // nor refused.
    if (!s.hasFailed() && s.getPosition() == 0 && size != 0) {
        std::abort();
    }
    return 0;
}
