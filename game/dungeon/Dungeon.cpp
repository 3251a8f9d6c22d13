#include "game/dungeon/Dungeon.h"

namespace Fenmoor::Dungeon {

CDungeon::CDungeon() = default;

CDungeon::~CDungeon() = default;

} // namespace Fenmoor::Dungeon
