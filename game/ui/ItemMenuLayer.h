#pragma once

#include "game/ui/SceneLayer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Fenmoor {
class CScriptController;
}
namespace Fenmoor::Actor {
class CActor;
}

namespace Fenmoor::SceneLayer {

// The item menu: a layer whose behaviour is the script "Script/UI/ItemMenu.lua" (or another
// given path), showing an actor's items or, without an owner, the items underfoot. The script
// is set up with the owner and the extra value; its "update" says whether the menu stays, its
// "draw" runs from the render queue.
class CItemMenuLayer : public CSceneLayer {
public:
    static constexpr uint32_t kChunkBufferSize = 262144;
    static constexpr uint32_t kDrawPriority = 6500000;

    explicit CItemMenuLayer(std::u16string scriptPath);
    CItemMenuLayer(Actor::CActor* owner, std::u16string scriptPath);
    ~CItemMenuLayer() override;

    // Loads the script with its ten tables, runs it and calls its "setup"(owner, extra); false
    // when the script cannot be loaded, a table added or the chunk run, or when it lacks one of
    // "setup", "update" and "draw" (a script error names it).
    bool setup() override;
    // Releases the script.
    void terminate() override;
    // Calls "update"(frame time): its first result, read as a flag (nothing reads false), says
    // whether the menu stays.
    void update() override;
    void draw() override;

    Actor::CActor* getOwner() const { return m_pOwner; }
    const std::shared_ptr<CScriptController>& getScriptController() const { return m_pScript; }

private:
    std::shared_ptr<CScriptController> m_pScript;
    Actor::CActor* m_pOwner = nullptr;
    int32_t m_extra = 0;
    std::u16string m_scriptPath;
};

} // namespace Fenmoor::SceneLayer
