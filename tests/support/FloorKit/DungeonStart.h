#pragma once

namespace Fenmoor::Dungeon {
class CDungeon;
}

namespace Fenmoor::Test {

// A dungeon starts with a job from the scenes' dungeon block: the resume of a saved floor or the
// set-up of a named dungeon. For tests of the dungeon's life and of the scenes around it, the
// block asks here for the resume of a developer slot that holds no save and names no dungeon, so
// the dungeon runs its loader and its loading screen and sets no floor up (the resume fails and
// there is nothing to start afresh). Installs the setting-data manager when none is installed.
void askForNothingToResume();

// The dungeon initialized on such a block, once its loader has run that first job; false when
// it cannot start or the job does not end within 30 s.
bool initializeWithoutFloor(Dungeon::CDungeon& dungeon);

} // namespace Fenmoor::Test
