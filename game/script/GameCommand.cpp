#include "game/script/GameCommand.h"

#include "game/core/script/ScriptController.h"
#include "game/script/FadeCommand.h"
#include "game/script/RecipeTables.h"
#include "game/script/RecordCommand.h"
#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

namespace {

constexpr ScriptTableEntry kGameTable[] = {
    scriptConstants(registerFadeTable),
    scriptConstants(Record::registerRecordTable),
    scriptSubTable("blending", kBlendingTable),
    scriptTableEnd(),
};

} // namespace

bool CGameCommand::registerTable(CScriptController* controller) {
    return controller != nullptr && registerScriptTable(controller->getLuaState(), "Game", kGameTable);
}

} // namespace Fenmoor::ScriptCommand
