#include "game/script/ActorEventCommand.h"

namespace Fenmoor::ScriptCommand {

const ScriptTableEntry kActorEventTable[] = {
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
