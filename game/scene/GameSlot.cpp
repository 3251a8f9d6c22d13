/*
 * Forwards slot operations to the save-data controller. Those that touch the running game's data
 * build a context for that one call, so no state is kept here between calls; the others use the
 * controller's static functions.
 */
#include "game/scene/GameSlot.h"

#include "engine/io/FileUtility.h"
#include "game/data/save/SaveDataController.h"
#include "game/data/serializer/GameSaveDataContext.h"

namespace Fenmoor::Scene::GameSlot {

bool exists(int32_t slot) {
    return Tavrin::IO::isNameTaken(CSaveDataController::getGameDataFileName(slot));
}

bool save(int32_t slot) {
    // A named local, so the context outlives the temporary controller built on it.
    CGameSaveDataContext context;
    return CSaveDataController(context).saveGameData(slot);
}

bool load(int32_t slot) {
    CGameSaveDataContext context;
    return CSaveDataController(context).loadGameData(slot);
}

void erase(int32_t slot) {
    CSaveDataController::eraseSlot(slot);
}

void discardDungeonData(int32_t slot) {
    CGameSaveDataContext context;
    CSaveDataController(context).discardDungeonData(slot);
}

void giveUpDungeonData(int32_t slot) {
    CGameSaveDataContext context;
    CSaveDataController(context).giveUpDungeonData(slot);
}

void finishFirstSave(int32_t slot) {
    CSaveDataController::finishFirstSave(slot);
}

} // namespace Fenmoor::Scene::GameSlot
