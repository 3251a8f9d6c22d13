#include "game/script/DungeonCommand.h"

#include "game/core/script/ScriptController.h"
#include "game/script/DungeonFloorFunctions.h"
#include "game/script/DungeonObjectFunctions.h"
#include "game/script/DungeonTerrainFunctions.h"
#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

namespace {

namespace Floor = DungeonFloorFunctions;
namespace Objects = DungeonObjectFunctions;
namespace Terrain = DungeonTerrainFunctions;

// The whole table in its registration order. Of the functions about cell objects only the
// player and the item cell query are bound yet (lists, creation, removal, placement, the other
// cell queries, the enemy list, two action requests and the sub-tables are not); they take
// their places between these.
constexpr ScriptTableEntry kDungeonTable[] = {
    scriptFunction<Floor::getBackgroundColor>("getBackgroundColor"),
    scriptFunction<Floor::setBackgroundColor>("setBackgroundColor"),
    scriptFunction<Terrain::getShootableActor>("getShootableActor"),
    scriptFunction<Terrain::getShootableItem>("getShootableItem"),
    scriptFunction<Floor::getFloorNumber>("getFloorNumber"),
    scriptFunction<Objects::getPlayer>("getPlayer"),
    scriptFunction<Terrain::checkActorInSight>("checkActorInSight"),
    scriptFunction<Terrain::checkAttackPossible>("checkAttackPossible"),
    scriptFunction<Terrain::trackAllFloor>("trackAllFloor"),
    scriptFunction<Terrain::track>("track"),
    scriptFunction<Terrain::breakingWall>("breakingWall"),
    scriptFunction<Terrain::getRandomRoom>("getRandomRoom"),
    scriptFunction<Terrain::getRandomRoomPoint>("getRandomRoomPoint"),
    scriptFunction<Terrain::checkRoomActorExist>("checkRoomActorExist"),
    scriptFunction<Floor::addLogMessage>("addLogMessage"),
    scriptFunction<Floor::addBackgroundLog>("addBackgroundLog"),
    scriptFunction<Terrain::setTrapIdentifiable>("setTrapIdentifiable"),
    scriptFunction<Terrain::setFloorIdentifiable>("setFloorIdentifiable"),
    scriptFunction<Objects::checkItemInCell>("checkItemInCell"),
    scriptFunction<Floor::requestNextDungeon>("requestNextDungeon"),
    scriptFunction<Floor::requestPrevDungeon>("requestPrevDungeon"),
    scriptFunction<Terrain::dig>("dig"),
    scriptFunction<Terrain::burst>("burst"),
    scriptFunction<Terrain::checkCellObjectInActorSight>("checkCellObjectInActorSight"),
    scriptFunction<Terrain::checkPointInActorSight>("checkPointInActorSight"),
    scriptFunction<Floor::setEnableDarkness>("setEnableDarkness"),
    scriptFunction<Floor::getEnableDarkness>("getEnableDarkness"),
    scriptFunction<Floor::setFloorType>("setFloorType"),
    scriptFunction<Floor::getFloorType>("getFloorType"),
    scriptFunction<Floor::setRobber>("setRobber"),
    scriptFunction<Floor::checkRobber>("checkRobber"),
    scriptFunction<Floor::setDropTableFilePath>("setDropTableFilePath"),
    scriptFunction<Floor::getDropTableFilePath>("getDropTableFilePath"),
    scriptFunction<Floor::setClearEventScriptFilePath>("setClearEventScriptFilePath"),
    scriptFunction<Floor::getClearEventScriptFilePath>("getClearEventScriptFilePath"),
    scriptFunction<Floor::jumpScene>("jumpScene"),
    scriptFunction<Floor::setNextSceneType>("setNextSceneType"),
    scriptFunction<Floor::getBGMFilePath>("getBGMFilePath"),
    scriptFunction<Floor::setBGMFilePath>("setBGMFilePath"),
    scriptFunction<Floor::getPrevDungeonScriptFilePath>("getPrevDungeonScriptFilePath"),
    scriptFunction<Floor::getDungeonScriptFilePath>("getDungeonScriptFilePath"),
    scriptFunction<Floor::getNextDungeonScriptFilePath>("getNextDungeonScriptFilePath"),
    scriptFunction<Terrain::getAroundCell>("getAroundCell"),
    scriptFunction<Floor::openItemMenu>("openItemMenu"),
    scriptFunction<Floor::setBrightFloor>("setBrightFloor"),
    scriptFunction<Floor::isBrightFloor>("isBrightFloor"),
    scriptFunction<Floor::isAvailable>("isAvailable"),
    scriptFunction<Floor::setCleared>("setCleared"),
    scriptFunction<Floor::isCleared>("isCleared"),
    scriptFunction<Floor::setWallType>("setWallType"),
    scriptFunction<Floor::getWallType>("getWallType"),
    scriptTableEnd(),
};

} // namespace

bool CDungeonCommand::registerTable(CScriptController* controller) {
    return controller != nullptr && registerScriptTable(controller->getLuaState(), "Dungeon", kDungeonTable);
}

} // namespace Fenmoor::ScriptCommand
