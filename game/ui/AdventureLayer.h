#pragma once

#include "game/ui/SceneLayer.h"

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor {
class CLuaApi;
class CScriptController;
} // namespace Fenmoor

namespace Fenmoor::SceneLayer {

// A story sequence over the current scene. Two pieces of script share one Lua state: the ADV
// system script "Script/ADV/ADVSystem.lua", which draws and animates the story and talks with
// the layer through its global table `current_scene`, and the scenario named when the layer
// is made, which runs as a coroutine of that state until it yields and is resumed each time
// the player (or the system script) lets the story go on.
//
// The system script's `update(dt)` answers 0 when the scenario has finished (the layer then
// chains to `current_scene.nextScriptPath` or ends), 1 to start the scenario, 3 while it waits
// for the player; anything else asks for nothing. Game thread.
class CAdventureLayer : public CSceneLayer {
public:
    static constexpr const char16_t* kSystemScriptPath = u"Script/ADV/ADVSystem.lua";
    static constexpr uint32_t kSystemChunkBufferSize = 2097152;
    static constexpr uint32_t kScenarioChunkBufferSize = 1048576;
    static constexpr uint32_t kDrawPriority = 6500000;
    // The game keys of the story: key 5 lets it go on, holding key 4 skips, holding key 10
    // blocks both.
    static constexpr uint32_t kKeyProceed = 5;
    static constexpr uint32_t kKeySkip = 4;
    static constexpr uint32_t kKeyBlock = 10;
    // Skip mode goes on once every this many updates.
    static constexpr int32_t kSkipInterval = 6;
    // `current_scene.status` while the scenario runs.
    static constexpr int32_t kStatusRunning = 2;

    enum eCode : int32_t { Code_Finished = 0, Code_Start = 1, Code_WaitInput = 3 };

    explicit CAdventureLayer(std::u16string scenarioPath, void* userData1 = nullptr,
                             void* userData2 = nullptr);
    ~CAdventureLayer() override;

    // Loads and runs the system script with its tables, calls its `setup`, and makes the
    // scenario's coroutine; false (nothing kept) when the script cannot be loaded or a table
    // cannot be added.
    bool setup() override;
    // Lets the scripts go; posts the jump to the adventure block's next scene unless the
    // current scene is the adventure scene, the world map or no scene (14).
    void terminate() override;
    void update() override;
    void draw() override;

    const std::u16string& getScenarioPath() const { return m_scenarioPath; }
    bool isSkipping() const { return m_bSkipping; }
    float getWait() const { return m_wait; }
    const std::shared_ptr<CScriptController>& getScriptController() const { return m_pScript; }
    lua_State* getScenarioThread() const;

protected:
    // Whether the frame timer reports the current frame as late (tests decide it).
    virtual bool isLateFrame() const;

private:
    // A new coroutine for the scenario (the old one, if any, let go).
    void makeScenarioThread();
    void inputStep(float dt);
    void startScenario();
    void proceed();
    // Loads and runs the chunk named by `current_scene.required_path` in the scenario thread.
    void runRequiredChunk(const std::string& path);
    // Pushes `current_scene`, or nil when the system script has none; returns its index.
    int pushCurrentScene(lua_State* L) const;
    void setStatus(lua_State* L, int32_t status) const;
    bool isTextWindow(const void* handle) const;

    std::shared_ptr<CScriptController> m_pScript;
    std::shared_ptr<CLuaApi> m_pScenario;
    std::unique_ptr<uint8_t[]> m_chunkBuffer;
    std::u16string m_scenarioPath;
    bool m_bSkipping = false;
    int32_t m_skipCounter = 0;
    float m_wait = 0.0f;
    void* m_pUserData1 = nullptr;
    void* m_pUserData2 = nullptr;
};

} // namespace Fenmoor::SceneLayer
