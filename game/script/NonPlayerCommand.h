#pragma once

#include "game/script/ScriptCommandBase.h"

#include <lua5.1/lua.hpp>

namespace Fenmoor::ScriptCommand {

// The table `NonPlayer`, empty. No script context adds it; it is kept so that the set of
// tables is whole.
class CNonPlayerCommand : public CScriptCommandBase<CNonPlayerCommand> {
public:
    // The owner is kept and never used.
    explicit CNonPlayerCommand(void* owner) : m_pOwner(owner) {}

    bool registerTable(CScriptController* controller) override;

    void* getOwner() const { return m_pOwner; }

private:
    void* m_pOwner;
};

} // namespace Fenmoor::ScriptCommand
