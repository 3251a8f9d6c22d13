#include "game/dungeon/Dungeon.h"

namespace Fenmoor::Dungeon {

CDungeon::CDungeon() = default;

CDungeon::~CDungeon() {
    // The map may outlive the floor; its searches must not keep asking this object.
    setMap(nullptr);
}

} // namespace Fenmoor::Dungeon
