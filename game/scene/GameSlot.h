#pragma once

#include <cstdint>

namespace Fenmoor::Scene {

// The scenes' saves of the game: the game data of a save slot written and read through the
// save-data controller over the running game (its game data, records and hand-over blocks).
// Game thread.
namespace GameSlot {

// Whether anything is there under the slot's game-data name, readable or not: a file the
// account cannot read is a save all the same, which its load refuses and keeps.
bool exists(int32_t slot);
bool save(int32_t slot);
bool load(int32_t slot);
// Erases the slot: its game-data and floor-state files and the temporaries of a save cut off
// (CSaveDataController::eraseSlot).
void erase(int32_t slot);
// Where an expedition is over: deletes the slot's floor-state file, or keeps it aside when this
// run did not read and use it (CSaveDataController::discardDungeonData).
void discardDungeonData(int32_t slot);
// はじめから over the suspend point the title offered: its floor state goes with the new game's
// first save (CSaveDataController::giveUpDungeonData).
void giveUpDungeonData(int32_t slot);
// Before the slot is looked at: finishes or drops the temporaries of a first save cut off
// before its game data took its name (CSaveDataController::finishFirstSave).
void finishFirstSave(int32_t slot);

} // namespace GameSlot

} // namespace Fenmoor::Scene
