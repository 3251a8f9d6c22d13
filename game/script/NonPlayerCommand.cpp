/*
 * Registers the script table `NonPlayer` with no functions, its single entry being the terminator;
 * a null controller makes registration return false.
 */
#include "game/script/NonPlayerCommand.h"

#include "game/core/script/ScriptController.h"
#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

namespace {

constexpr ScriptTableEntry kNonPlayerTable[] = {
    scriptTableEnd(),
};

} // namespace

bool CNonPlayerCommand::registerTable(CScriptController* controller) {
    return controller != nullptr &&
           registerScriptTable(controller->getLuaState(), "NonPlayer", kNonPlayerTable);
}

} // namespace Fenmoor::ScriptCommand
