// Reads arbitrary bytes as a stored map, as the floor loader would, and writes a map that was
// accepted back out.
#include "engine/serialization/Serializer.h"
#include "game/dungeon/CellObjectRegistry.h"
#include "game/dungeon/Map.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace Fenmoor::Dungeon;

class CFuzzObject : public CCellObject {
public:
    explicit CFuzzObject(uint32_t type) : m_type(type) {}
    uint32_t getCellObjectType() const override { return m_type; }

private:
    uint32_t m_type;
};

// Ids 1..4 are known objects of each kind; every other id is unknown.
class CFuzzRegistry : public ICellObjectRegistry {
public:
    uint32_t getObjectId(const CCellObject* object) const override {
        for (uint32_t i = 0; i < m_objects.size(); ++i) {
            if (&m_objects[i] == object) {
                return i + 1;
            }
        }
        return 0;
    }
    CCellObject* findObject(uint32_t id) const override {
        return id >= 1 && id <= m_objects.size() ? &m_objects[id - 1] : nullptr;
    }

private:
    mutable std::array<CFuzzObject, 4> m_objects = {CFuzzObject(0), CFuzzObject(1), CFuzzObject(2),
                                                    CFuzzObject(3)};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The registry outlives the map, as the floor loader's objects do.
    CFuzzRegistry registry;
    CMap map;
    Tavrin::Serialization::TvSerializer reader;
    reader.getBuffer().assign(data, data + size);
    reader.setMode(false);
    if (!map.serialize(reader, &registry)) {
        if (map.getWidth() != 0 || !map.getCells().empty()) {
            std::abort();
        }
        return 0;
    }
    for (const CMapCell& cell : map.getCells()) {
        if (cell.getObjectCount() > CMapCell::kMaxObjects) {
            std::abort();
        }
    }
    Tavrin::Serialization::TvSerializer writer;
    writer.setMode(true);
    map.serialize(writer, &registry);
    return 0;
}
