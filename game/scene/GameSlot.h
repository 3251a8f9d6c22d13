#pragma once

#include <cstdint>

namespace Fenmoor::Scene {

// The scenes' saves of the game: the game data of a save slot written and read through the
// save-data controller over the running game (its game data, records and hand-over blocks).
// Game thread.
namespace GameSlot {

// Whether the slot's game-data file exists.
bool exists(int32_t slot);
bool save(int32_t slot);
bool load(int32_t slot);
// Deletes the slot's game-data file, or its floor-state file; a file that is not there is no
// failure.
void deleteGameData(int32_t slot);
void deleteDungeonData(int32_t slot);

} // namespace GameSlot

} // namespace Fenmoor::Scene
