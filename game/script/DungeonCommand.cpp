/*
 * Lays out the script table `Dungeon` as constant data and registers it with a controller's Lua
 * state. Each entry ties a C++ function, given as a template argument, to the name scripts call it
 * by, and each array closes with scriptTableEnd(). Floor, terrain and object functions sit
 * directly in the main table, while the service functions are reached only through nested tables
 * such as Shop or Turn. Control enters at registerTable, which hands the main array to
 * registerScriptTable; the nested arrays travel with it through their scriptSubTable entries.
 */
#include "game/script/DungeonCommand.h"

#include "game/core/script/ScriptController.h"
#include "game/script/DungeonFloorFunctions.h"
#include "game/script/DungeonObjectFunctions.h"
#include "game/script/DungeonServiceFunctions.h"
#include "game/script/DungeonTerrainFunctions.h"
#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

namespace {

namespace Floor = DungeonFloorFunctions;
namespace Terrain = DungeonTerrainFunctions;
namespace Objects = DungeonObjectFunctions;
namespace Services = DungeonServiceFunctions;

// The sub-table CellObject.
constexpr ScriptTableEntry kCellObjectTable[] = {
    scriptFunction<Objects::getCellObject>("getCellObject"),
    scriptFunction<Objects::getCellObjectType>("getCellObjectType"),
    scriptFunction<Objects::getCellObjectDrawPosition>("getDrawPosition"),
    scriptFunction<Objects::getCellObjectVisible>("getVisible"),
    scriptFunction<Objects::setCellObjectVisible>("setVisible"),
    scriptTableEnd(),
};

// These entries keep their full C++ names although they are nested, so a script writes
// Dungeon.MonsterHouse.createMonsterHouse. Like the other nested arrays, this one has to be
// defined above kDungeonTable, whose initializer refers to it.
constexpr ScriptTableEntry kMonsterHouseTable[] = {
    scriptFunction<Services::createMonsterHouse>("createMonsterHouse"),
    scriptFunction<Services::canCreateMonsterHouse>("canCreateMonsterHouse"),
    scriptTableEnd(),
};

// Two script names are shorter than their C++ functions: addShopItem is called as
// Dungeon.Shop.addItem and removeShopItem as Dungeon.Shop.removeItem. The string is what scripts
// depend on, so the C++ function can be renamed freely, while a changed string breaks the scripts
// that use it.
constexpr ScriptTableEntry kShopTable[] = {
    scriptFunction<Services::createShop>("createShop"),
    scriptFunction<Services::addShopItem>("addItem"),
    scriptFunction<Services::removeShopItem>("removeItem"),
    scriptFunction<Services::getTotalSellPrice>("getTotalSellPrice"),
    scriptFunction<Services::getTotalBuyPrice>("getTotalBuyPrice"),
    scriptFunction<Services::sellItem>("sellItem"),
    scriptFunction<Services::buyItem>("buyItem"),
    scriptFunction<Services::resetShopItem>("resetShopItem"),
    scriptFunction<Services::clearShop>("clearShop"),
    scriptTableEnd(),
};

// A nested table with a single function still needs its own end entry, and its name in scripts
// comes from the scriptSubTable line in kDungeonTable, not from the name of this array.
constexpr ScriptTableEntry kEventTable[] = {
    scriptFunction<Services::doEventScript>("doEventScript"),
    scriptTableEnd(),
};

// This is kept apart from kEventTable, so the two script runners have separate paths:
// Dungeon.Adventure.doAdventureScript here and Dungeon.Event.doEventScript there.
constexpr ScriptTableEntry kAdventureTable[] = {
    scriptFunction<Services::doAdventureScript>("doAdventureScript"),
    scriptTableEnd(),
};

// The compiler checks that Services::drawText exists, but not the text beside it. A misspelled
// string would still build, and the script would find nil at Dungeon.Font.drawText and raise an
// error when calling it.
constexpr ScriptTableEntry kFontTable[] = {
    scriptFunction<Services::drawText>("drawText"),
    scriptTableEnd(),
};

// A new function for this group goes before scriptTableEnd(), since that entry marks where the
// array stops. Nothing has to change in kDungeonTable, because its "MiniMap" entry refers to the
// array as a whole.
constexpr ScriptTableEntry kMiniMapTable[] = {
    scriptFunction<Services::showMiniMap>("showMiniMap"),
    scriptFunction<Services::setMiniMapOffset>("setMiniMapOffset"),
    scriptTableEnd(),
};

// Scripts reach the turn count as a pair, Dungeon.Turn.setTurnCount and Dungeon.Turn.getTurnCount.
// setSuspend and collectDeadActor share this table, so they too need the Turn prefix and are not
// found directly under Dungeon.
constexpr ScriptTableEntry kTurnTable[] = {
    scriptFunction<Services::setTurnCount>("setTurnCount"),
    scriptFunction<Services::getTurnCount>("getTurnCount"),
    scriptFunction<Services::setSuspend>("setSuspend"),
    scriptFunction<Services::collectDeadActor>("collectDeadActor"),
    scriptTableEnd(),
};

// isEffectActive and setEffectActive drop the word Effect in scripts, giving
// Dungeon.Effect.isActive and Dungeon.Effect.setActive, because the table name already supplies
// it. The five add functions keep their C++ names. Script names must stay distinct within one
// table, as a Lua table holds one value for each key.
constexpr ScriptTableEntry kEffectTable[] = {
    scriptFunction<Services::isEffectActive>("isActive"),
    scriptFunction<Services::setEffectActive>("setActive"),
    scriptFunction<Services::addPopupText>("addPopupText"),
    scriptFunction<Services::addScriptingEffect>("addScriptingEffect"),
    scriptFunction<Services::addScreenEffect>("addScreenEffect"),
    scriptFunction<Services::addActorEffect>("addActorEffect"),
    scriptFunction<Services::addCellEffect>("addCellEffect"),
    scriptTableEnd(),
};

// All three names are shortened here: playMovie becomes Dungeon.Movie.play, stopMovie becomes stop
// and isMoviePlaying becomes isPlaying. Words this general are clear only because of the nested
// table; moved up into kDungeonTable they would read as Dungeon.play and Dungeon.stop, and scripts
// using the present paths would fail.
constexpr ScriptTableEntry kMovieTable[] = {
    scriptFunction<Services::playMovie>("play"),
    scriptFunction<Services::stopMovie>("stop"),
    scriptFunction<Services::isMoviePlaying>("isPlaying"),
    scriptTableEnd(),
};

// The whole table in its registration order.
constexpr ScriptTableEntry kDungeonTable[] = {
    scriptFunction<Floor::getBackgroundColor>("getBackgroundColor"),
    scriptFunction<Floor::setBackgroundColor>("setBackgroundColor"),
    scriptFunction<Objects::toCellObjectFromActor>("toCellObjectFromActor"),
    scriptFunction<Objects::toActorFromCellObject>("toActorFromCellObject"),
    scriptFunction<Terrain::getShootableActor>("getShootableActor"),
    scriptFunction<Terrain::getShootableItem>("getShootableItem"),
    scriptFunction<Objects::getActorList>("getActorList"),
    scriptFunction<Objects::getLandformList>("getLandformList"),
    scriptFunction<Objects::removeActor>("removeActor"),
    scriptFunction<Objects::removeLandform>("removeLandform"),
    scriptFunction<Objects::deleteCellObject>("deleteCellObject"),
    scriptFunction<Objects::isMaxActor>("isMaxActor"),
    scriptFunction<Objects::getMaxActor>("getMaxActor"),
    scriptFunction<Objects::isMaxLandform>("isMaxLandform"),
    scriptFunction<Objects::getMaxLandform>("getMaxLandform"),
    scriptFunction<Objects::addEnemyList>("addEnemyList"),
    scriptFunction<Objects::getEnemyList>("getEnemyList"),
    scriptFunction<Objects::getPopEnemyDirectory>("getPopEnemyDirectory"),
    scriptFunction<Objects::getPopEnemyInfo>("getPopEnemyInfo"),
    scriptFunction<Objects::popEnemy>("popEnemy"),
    scriptFunction<Objects::removeEnemyFromEnemyList>("removeEnemyFromEnemyList"),
    scriptFunction<Objects::createEnemy>("createEnemy"),
    scriptFunction<Objects::createNonPlayer>("createNonPlayer"),
    scriptFunction<Objects::createLandform>("createLandform"),
    scriptFunction<Objects::createItem>("createItem"),
    scriptFunction<Objects::putItem>("putItem"),
    scriptFunction<Objects::throwItem>("throwItem"),
    scriptFunction<Objects::getCellObjects>("getCellObjects"),
    scriptFunction<Objects::putCellObject>("putCellObject"),
    scriptFunction<Objects::putCellObjectAround>("putCellObjectAround"),
    scriptFunction<Floor::getFloorNumber>("getFloorNumber"),
    scriptFunction<Objects::getPlayer>("getPlayer"),
    scriptFunction<Objects::getMovableCellCost>("getMovableCellCost"),
    scriptFunction<Objects::isMovableCellType>("isMovableCellType"),
    scriptFunction<Objects::isMovable>("isMovable"),
    scriptFunction<Terrain::checkActorInSight>("checkActorInSight"),
    scriptFunction<Terrain::checkAttackPossible>("checkAttackPossible"),
    scriptFunction<Terrain::trackAllFloor>("trackAllFloor"),
    scriptFunction<Terrain::track>("track"),
    scriptFunction<Terrain::breakingWall>("breakingWall"),
    scriptFunction<Terrain::getRandomRoom>("getRandomRoom"),
    scriptFunction<Terrain::getRandomRoomPoint>("getRandomRoomPoint"),
    scriptFunction<Objects::getRoomFromActor>("getRoomFromActor"),
    scriptFunction<Objects::getRoomActorList>("getRoomActorList"),
    scriptFunction<Terrain::checkRoomActorExist>("checkRoomActorExist"),
    scriptFunction<Objects::getFloorActorList>("getFloorActorList"),
    scriptFunction<Objects::getAroundActorList>("getAroundActorList"),
    scriptFunction<Objects::getAroundItemList>("getAroundItemList"),
    scriptFunction<Objects::getAroundLandformList>("getAroundLandformList"),
    scriptFunction<Floor::addLogMessage>("addLogMessage"),
    scriptFunction<Floor::addBackgroundLog>("addBackgroundLog"),
    scriptFunction<Objects::arrivalActor>("arrivalActor"),
    scriptFunction<Objects::enemyLevelUP>("enemyLevelUP"),
    scriptFunction<Terrain::setTrapIdentifiable>("setTrapIdentifiable"),
    scriptFunction<Terrain::setFloorIdentifiable>("setFloorIdentifiable"),
    scriptFunction<Objects::toPlayerItem>("toPlayerItem"),
    scriptFunction<Objects::toActorItem>("toActorItem"),
    scriptFunction<Objects::findItemsByItemID>("findItemsByItemID"),
    scriptFunction<Objects::checkActorInCell>("checkActorInCell"),
    scriptFunction<Objects::checkItemInCell>("checkItemInCell"),
    scriptFunction<Objects::checkLandformInCell>("checkLandformInCell"),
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
    scriptFunction<Objects::getItemList>("getItemList"),
    scriptFunction<Floor::setRobber>("setRobber"),
    scriptFunction<Floor::checkRobber>("checkRobber"),
    scriptFunction<Floor::setDropTableFilePath>("setDropTableFilePath"),
    scriptFunction<Floor::getDropTableFilePath>("getDropTableFilePath"),
    scriptFunction<Floor::setClearEventScriptFilePath>("setClearEventScriptFilePath"),
    scriptFunction<Floor::getClearEventScriptFilePath>("getClearEventScriptFilePath"),
    scriptFunction<Objects::getActorFromUniqueID>("getActorFromUniqueID"),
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
    scriptSubTable("CellObject", kCellObjectTable),
    scriptSubTable("MonsterHouse", kMonsterHouseTable),
    scriptSubTable("Shop", kShopTable),
    scriptSubTable("Event", kEventTable),
    scriptSubTable("Adventure", kAdventureTable),
    scriptSubTable("Font", kFontTable),
    scriptSubTable("MiniMap", kMiniMapTable),
    scriptSubTable("Turn", kTurnTable),
    scriptSubTable("Effect", kEffectTable),
    scriptSubTable("Movie", kMovieTable),
    scriptTableEnd(),
};

} // namespace

// The null test comes first, and && stops there, so a missing controller gives false without
// getLuaState being called on it. Otherwise the result is that of registerScriptTable. The command
// object itself is not used, because everything registered comes from the constant arrays above;
// registering with a second controller therefore starts from the same data.
bool CDungeonCommand::registerTable(CScriptController* controller) {
    return controller != nullptr && registerScriptTable(controller->getLuaState(), "Dungeon", kDungeonTable);
}

} // namespace Fenmoor::ScriptCommand
