/*
 * Assembles the scripts' table Game from sub-tables defined in other sources and registers it in a
 * controller's Lua state. The list is pure data, which registerTable hands on to be built.
 */
#include "game/script/GameCommand.h"

#include "game/core/script/ScriptController.h"
#include "game/script/FadeCommand.h"
#include "game/script/GameAutocompCommand.h"
#include "game/script/GameCommonDataCommand.h"
#include "game/script/GameDataCommand.h"
#include "game/script/GameRankingCommand.h"
#include "game/script/GameReplayCommand.h"
#include "game/script/GameSaveCommand.h"
#include "game/script/GameSerializeCommand.h"
#include "game/script/GameSettingCommand.h"
#include "game/script/GameSystemCommand.h"
#include "game/script/RecipeTables.h"
#include "game/script/RecordCommand.h"
#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

namespace {

// Fade and Record come in through functions instead of entry lists; registerFadeTable stores its
// table under its own name, so none is given here. The end entry must stay last, as it marks where
// the list stops.
constexpr ScriptTableEntry kGameTable[] = {
    scriptSubTable("System", kGameSystemTable),
    scriptConstants(registerFadeTable),
    scriptSubTable("CommonData", kGameCommonDataTable),
    scriptSubTable("Data", kGameDataTable),
    scriptSubTable("Setting", kGameSettingTable),
    scriptSubTable("Serialize", kGameSerializeTable),
    scriptSubTable("Replay", kGameReplayTable),
    scriptSubTable("Ranking", kGameRankingTable),
    scriptConstants(Record::registerRecordTable),
    scriptSubTable("Autocomp", kGameAutocompTable),
    scriptSubTable("blending", kBlendingTable),
    scriptSubTable("Save", kGameSaveTable),
    scriptTableEnd(),
};

} // namespace

bool CGameCommand::registerTable(CScriptController* controller) {
    // A null controller gives false before its Lua state is asked for.
    return controller != nullptr && registerScriptTable(controller->getLuaState(), "Game", kGameTable);
}

} // namespace Fenmoor::ScriptCommand
