#pragma once

#include "game/script/ScriptCommandBase.h"

namespace Fenmoor::ScriptCommand {

// The table `Game`: the game-wide services. It keeps nothing per state; its functions reach
// the game through the script host. Of its sub-tables, `Record` (the player's records) and
// `Fade` (the screen fade) are built so far.
class CGameCommand : public CScriptCommandBase<CGameCommand> {
public:
    bool registerTable(CScriptController* controller) override;
};

} // namespace Fenmoor::ScriptCommand
