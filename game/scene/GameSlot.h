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
// Erases the slot: its game-data and floor-state files and the temporaries of a save cut off
// (CSaveDataController::eraseSlot).
void erase(int32_t slot);
// Where an expedition is over or a new game begins: deletes the slot's floor-state file, or
// keeps it aside when this run did not read and use it, unless the player gave it up
// (CSaveDataController::discardDungeonData).
void discardDungeonData(int32_t slot, bool givenUp = false);
// Before the slot is looked at: finishes or drops the temporaries of a first save cut off
// before its game data took its name (CSaveDataController::finishFirstSave).
void finishFirstSave(int32_t slot);

} // namespace GameSlot

} // namespace Fenmoor::Scene
