#pragma once

#include "engine/input/VirtualKey.h"
#include "game/script/ScriptCommandBase.h"

#include <vector>

namespace Fenmoor::ScriptCommand {

// The table `InputSystem`: the game buttons of virtual keys. A context registers the keys its
// script reads; with no index a script gets the game's own virtual key.
class CInputSystemCommand : public CScriptCommandBase<CInputSystemCommand> {
public:
    CInputSystemCommand() = default;
    explicit CInputSystemCommand(Tavrin::InputSystem::TvVirtualKey* key) { addVirtualKey(key); }

    bool registerTable(CScriptController* controller) override;

    // Appends a key (not owned; it must outlive the state).
    void addVirtualKey(Tavrin::InputSystem::TvVirtualKey* key) { m_keys.push_back(key); }
    const std::vector<Tavrin::InputSystem::TvVirtualKey*>& getKeys() const { return m_keys; }

private:
    std::vector<Tavrin::InputSystem::TvVirtualKey*> m_keys;
};

} // namespace Fenmoor::ScriptCommand
