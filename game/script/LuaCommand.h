#pragma once

#include "engine/timer/Timer.h"
#include "game/script/ScriptCommandBase.h"

#include <memory>

namespace Fenmoor {

class CLuaApi;

namespace ScriptCommand {

// The table `Lua`, which every script state has: build flags, a stopwatch, sleep, keyboard
// tests, loading further chunks from the archives, coroutine yield, null pointers, a listing
// of the game's folder, the game's random generator and texts counted in UTF-16 units.
class CLuaCommand : public CScriptCommandBase<CLuaCommand> {
public:
    CLuaCommand();

    bool registerTable(CScriptController* controller) override;

    // The wrapper of the state whose chunk store receives loaded chunks.
    const std::shared_ptr<CLuaApi>& getLuaApi() const { return m_api; }
    Tavrin::Timer::TvTimer& getTimer() { return m_timer; }

private:
    std::shared_ptr<CLuaApi> m_api;
    Tavrin::Timer::TvTimer m_timer;
};

} // namespace ScriptCommand
} // namespace Fenmoor
