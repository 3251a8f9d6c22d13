#pragma once

#include "game/script/ScriptCommandBase.h"
#include "game/script/ScriptTable.h"

#include <lua5.1/lua.hpp>

#include <memory>
#include <vector>

namespace Fenmoor::Item::Sign {
class CSign;
}

namespace Fenmoor::ScriptCommand {

// The table `Sign`: one sign at a time, given as light userdata and checked against the signs
// that exist, with the sub-tables `Status` (the sign's parameter block) and `Factory`.
//
// A sign made by `Sign.Factory.createSign` belongs to the state that made it: the state's
// binding object keeps it until the state ends, so a script can hand it to the `Item` table
// (which stores copies) for as long as the state lives, and it is freed exactly once.
class CSignCommand : public CScriptCommandBase<CSignCommand> {
public:
    CSignCommand();
    ~CSignCommand() override;

    bool registerTable(CScriptController* controller) override;

    // Keeps a sign made for this state until the state ends.
    void keepCreatedSign(std::shared_ptr<Item::Sign::CSign> sign);
    size_t getCreatedSignCount() const { return m_createdSigns.size(); }

private:
    // Only the thread running the state touches it (one thread at a time uses a state).
    std::vector<std::shared_ptr<Item::Sign::CSign>> m_createdSigns;
};

// The live sign of argument `index`, or null for anything else (a freed sign included).
Item::Sign::CSign* signArgument(lua_State* L, int index);

} // namespace Fenmoor::ScriptCommand
