#pragma once

#include "game/item/OriginParam.h"
#include "game/script/ScriptCommandBase.h"

#include <lua5.1/lua.hpp>

namespace Fenmoor::ScriptCommand {

// The table `DamageCalculate`: how scripts hurt, heal and change actors through their damage
// calculators (fill the parameter with a set function, name the source, then `execute` or
// `calculate`, read the result back as a table), with the origin-parameter functions of
// `OriginParam.ActorCategoryParam` over the category weights of actors, items and this state's
// scratch block.
//
// Actor, item, sign, landform and origin-parameter handles are checked against the objects
// that exist; a refused actor makes a function do nothing (or give nil).
class CDamageCalculateCommand : public CScriptCommandBase<CDamageCalculateCommand> {
public:
    CDamageCalculateCommand();
    ~CDamageCalculateCommand() override;

    bool registerTable(CScriptController* controller) override;

    // This state's scratch block: weight 0 at 1.0, all others 0. Nothing but scripts read it.
    COriginParam& getOriginParam() { return m_originParam; }

private:
    COriginParam m_originParam;
};

} // namespace Fenmoor::ScriptCommand
