#pragma once

#include "engine/scene/SceneBase.h"
#include "engine/sprite/ZimObject.h"
#include "game/core/script/ScriptController.h"
#include "game/scene/DebugText.h"
#include "game/scene/DeveloperInput.h"
#include "game/scene/DeveloperInputSet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct lua_State;

namespace Fenmoor::Scene {

// Developer test (type 23): the sample script "../sample/PellowLib.lua" with the tables
// PellowLib, Graphics and InputSystem (over the scene's virtual keys 0 to 4) and the global
// `getObj(i)`, which hands it one of 16 sprite animations of the scene to build. Each update
// calls the script's `update(frame time as "%f")`, each drawn frame its `draw()`.
class CScriptTest final : public Tavrin::SceneController::TvSceneBase {
public:
    static constexpr int32_t kDrawPriority = 6000000;
    static constexpr int32_t kFontHeight = 16;
    static constexpr uint32_t kVirtualKeyCount = 5;
    static constexpr uint32_t kObjectCount = 16;
    static constexpr uint32_t kChunkCapacity = 131072;
    static constexpr const char16_t* kScriptPath = u"../sample/PellowLib.lua";

    explicit CScriptTest(std::shared_ptr<IDeveloperInput> input = makeEngineInput());

    // False when a device, the debug text or a binding table cannot be made (a script that
    // cannot be loaded leaves no state to bind to).
    bool initialize() override;
    bool update() override;
    bool draw() override;
    // Ends the script.
    bool finalize() override;

    // The animation `getObj(index)` hands out; null outside 0 to 15.
    Tavrin::PellowLib::TvZimObject* getObject(int64_t index);
    CScriptController& getScript() { return m_script; }
    const CDeveloperInputSet& getDevices() const { return m_devices; }
    std::vector<CDebugTextLine> getTextLines() const;

private:
    void drawScene();

    std::shared_ptr<IDeveloperInput> m_input;
    CDeveloperInputSet m_devices;
    CDebugText m_text;
    // Before the script, which hands them out, so the script ends first.
    std::array<Tavrin::PellowLib::TvZimObject, kObjectCount> m_objects;
    CScriptController m_script;
    bool m_ready = false;
};

} // namespace Fenmoor::Scene
