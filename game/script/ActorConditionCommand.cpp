#include "game/script/ActorConditionCommand.h"

namespace Fenmoor::ScriptCommand {

const ScriptTableEntry kActorConditionTable[] = {
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
