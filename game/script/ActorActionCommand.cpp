#include "game/script/ActorActionCommand.h"

namespace Fenmoor::ScriptCommand {

const ScriptTableEntry kActorActionTable[] = {
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
