#pragma once

#include "game/core/script/ScriptValue.h"
#include "game/ui/effect/Effect.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor {

class CScriptController;

// An effect written in Lua: its own script state runs the script's Game.Effect functions
// (initialize with the arguments, update each pass until it answers false, draw each frame,
// terminate once after the run). It starts inactive; its creator turns it on.
class CScriptingEffect final : public CEffect {
public:
    // A chunk buffer of 256 KiB.
    static constexpr uint32_t kChunkCapacity = 262144;

    // Loads the script (its path without ".lcd") and calls its initialize with the arguments;
    // a script that cannot be set up leaves the effect finished, without initialize.
    CScriptingEffect(const std::u16string& scriptPath, const std::vector<CScriptValue>& arguments);
    ~CScriptingEffect() override;

    void update(float dt) override;
    void draw() override;
    bool isFinished() const override { return m_finished.load(); }

private:
    bool setupScript(const std::u16string& scriptPath);

    std::shared_ptr<CScriptController> m_script;
    // Read by the manager's update on the game thread, which may not be the thread that built
    // the effect.
    std::atomic<bool> m_finished{false};
    bool m_running = true;
};

} // namespace Fenmoor
