#pragma once

#include "game/ui/SceneLayer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor {
class CGeneralWindow;
class CScriptController;
} // namespace Fenmoor

namespace Fenmoor::SceneLayer {

// A layer with one general window of its own and, for a path that is not empty, a script
// (with the GeneralWindow table) updated every frame. The cancel key closes it.
class CGeneralWindowLayer : public CSceneLayer {
public:
    static constexpr uint32_t kChunkBufferSize = 131072;
    static constexpr uint32_t kDrawPriority = 6000000;
    static constexpr uint32_t kCancelKey = 6;

    explicit CGeneralWindowLayer(std::u16string scriptPath);
    ~CGeneralWindowLayer() override;

    // Makes and initializes the window and, with a path, loads and runs the script; false when
    // the script cannot be loaded, its table added or its chunk run.
    bool setup() override;
    // The cancel key ends the layer; the script's "update" and the window's run.
    void update() override;
    // Queues `drawWindow`.
    void draw() override;
    virtual void drawWindow();

    const std::shared_ptr<CGeneralWindow>& getWindow() const { return m_pWindow; }
    const std::shared_ptr<CScriptController>& getScriptController() const { return m_pScript; }

private:
    std::u16string m_scriptPath;
    std::shared_ptr<CScriptController> m_pScript;
    std::shared_ptr<CGeneralWindow> m_pWindow;
};

} // namespace Fenmoor::SceneLayer
