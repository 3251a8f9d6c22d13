#pragma once

#include <string>

namespace Fenmoor::Dungeon {

// The floor's set-up jobs, which run on the dungeon's loader thread while the loading screen
// shows: a new dungeon (its directory's "Setup.lua", then the floor) or another floor of the
// dungeon it is in. The dungeon is its own set-up; a test may install another in its place,
// and while none is installed a floor change shows the loading screen and queues nothing.
class IFloorSetup {
public:
    virtual ~IFloorSetup() = default;

    // Resets the floor data, reads the dungeon's set-up and sets the floor up.
    virtual void setupDungeon(const std::u16string& floorScriptPath) = 0;
    // Sets the floor up; what only the dungeon's set-up or the scripts set carries over.
    virtual void setupFloor(const std::u16string& floorScriptPath) = 0;
};

} // namespace Fenmoor::Dungeon
