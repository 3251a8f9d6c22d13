#pragma once

#include "game/script/ScriptCommandBase.h"

namespace Fenmoor::ScriptCommand {

// The table `Game`: the game-wide services (System, Fade, CommonData, Data, Setting, Serialize,
// Replay, Ranking, Record, Autocomp, blending, Save), each sub-table in a source of its own. It keeps
// nothing per state; its functions reach the game through the game manager and the script host.
class CGameCommand : public CScriptCommandBase<CGameCommand> {
public:
    bool registerTable(CScriptController* controller) override;
};

} // namespace Fenmoor::ScriptCommand
