#pragma once

#include "game/dungeon/CellObjectRegistry.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Fenmoor::Actor {
class CActor;
}
namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::Dungeon {
class CLandform;
}

namespace Fenmoor::Dungeon::Serialize {

// The saved ids of a floor state file's objects. While a file is read it re-links the map's
// cells to the objects just read; while one is written it gives the map's cell slots the ids
// the object lists were written under. Lookups scan a table from its start: the first entry
// with the id (or the object) wins.
class CSerializeInfo final : public ICellObjectRegistry {
public:
    uint32_t getPlayerID() const { return m_playerID; }
    void setPlayerID(uint32_t id) { m_playerID = id; }

    void addActor(uint32_t id, std::shared_ptr<Actor::CActor> actor);
    void addItem(uint32_t id, std::shared_ptr<Item::CItem> item);
    void addLandform(uint32_t id, std::shared_ptr<CLandform> landform);

    // Empty when no entry has the id.
    std::shared_ptr<Actor::CActor> findActor(uint32_t id) const;
    std::shared_ptr<Item::CItem> findItem(uint32_t id) const;
    std::shared_ptr<CLandform> findLandform(uint32_t id) const;
    // The actor table, then the item table, then the landform table; null when absent.
    CCellObject* findCellObject(uint32_t id) const;

    // 0 for an object in no table (such an object is written as no object).
    uint32_t getObjectId(const CCellObject* object) const override;
    CCellObject* findObject(uint32_t id) const override { return findCellObject(id); }

private:
    template <typename T> using Table = std::vector<std::pair<uint32_t, std::shared_ptr<T>>>;

    uint32_t m_playerID = 0;
    Table<Actor::CActor> m_actors;
    Table<Item::CItem> m_items;
    Table<CLandform> m_landforms;
};

} // namespace Fenmoor::Dungeon::Serialize
