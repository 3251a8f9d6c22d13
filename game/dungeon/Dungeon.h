#pragma once

#include "game/dungeon/Map.h"

#include <memory>

namespace Fenmoor::Dungeon {

// One dungeon floor in play: the hub through which scripts, actors and layers reach the floor.
// The dungeon scene creates it and makes it the game manager's current dungeon. Members that
// belong to other parts of the floor are declared here and built in sources of their own
// (Dungeon<Part>.cpp), so this file stays the one list of what a floor holds.
class CDungeon {
public:
    CDungeon();
    virtual ~CDungeon();
    CDungeon(const CDungeon&) = delete;
    CDungeon& operator=(const CDungeon&) = delete;

    // The floor's grid; none until a floor is set up or resumed, replaced by each of them.
    const std::shared_ptr<CMap>& getMap() const { return m_pMap; }
    void setMap(std::shared_ptr<CMap> map) { m_pMap = std::move(map); }

private:
    std::shared_ptr<CMap> m_pMap;
};

} // namespace Fenmoor::Dungeon
