#pragma once

#include "engine/graphics/TavrinGraphics.h"
#include "game/script/ScriptCommandBase.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Fenmoor {

class CScriptController;

namespace ScriptCommand {

class CRenderEntryRegistry;

// The table `Graphics`: textures from the archives, clearing the render target, the texture
// filter, the script's own entries in the frame's render queue, and sprite drawing
// (`Graphics.SpriteDraw`). The blend-mode and filter numbers that scripts pass are the
// renderer's (TvTextureBlendModes and TvTextureFilters in engine/graphics/GraphicsTypes.h,
// translated in one place by engine/graphics/BlendTable.h); the table passes them through.
//
// Render-queue entries run later in the frame, so each holds a share of the object's entry
// registry: an entry whose object is gone does nothing, and a function entry that is dropped
// without running (queued outside the draw pass, or its object destroyed) releases the Lua
// thread that kept its function.
class CGraphicsCommand : public CScriptCommandBase<CGraphicsCommand> {
public:
    explicit CGraphicsCommand(Tavrin::Graphics::ITavrinRenderer* renderer);
    ~CGraphicsCommand() override;

    bool registerTable(CScriptController* controller) override;

    // The callback of a function entry: calls the kept function with its argument on the
    // thread and releases the thread. Nothing for a null thread.
    static void callRenderCallback(CGraphicsCommand* command, lua_State* thread);

    Tavrin::Graphics::ITavrinRenderer* getRenderer() const { return m_renderer; }
    CScriptController* getController() const { return m_controller; }
    // Keeps one reference to the texture (null allowed) until the object is destroyed.
    void keepTexture(Tavrin::Graphics::ITavrinTexture* texture);
    size_t getTextureCount() const { return m_textures.size(); }
    const std::shared_ptr<CRenderEntryRegistry>& getEntryRegistry() const { return m_entries; }

private:
    CScriptController* m_controller = nullptr;
    Tavrin::Graphics::ITavrinRenderer* m_renderer;
    std::vector<Tavrin::Graphics::ITavrinTexture*> m_textures;
    std::shared_ptr<CRenderEntryRegistry> m_entries;
};

} // namespace ScriptCommand
} // namespace Fenmoor
