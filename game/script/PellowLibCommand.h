#pragma once

#include "engine/graphics/TavrinGraphics.h"
#include "engine/sprite/ZimObject.h"
#include "engine/system/SharedVectorPtr.h"
#include "game/script/ScriptCommandBase.h"

namespace Fenmoor::ScriptCommand {

// The table `PellowLib`: sprite animations (TvZimObject). Scripts create their own objects
// with `newObject` (kept by this object until `deleteObject` or its destruction) and also
// work on animations the game hands them (an actor's, item's or landform's). Every function
// checks its object against the live animations, so a deleted object is refused and one the
// game owns is accepted wherever it is alive.
class CPellowLibCommand : public CScriptCommandBase<CPellowLibCommand> {
public:
    // Cells one `create` may cut out of each texture: a grid of 256 x 256. A huge texture size
    // with a tiny cell would otherwise ask for billions of chips.
    static constexpr uint64_t kMaxCellsPerTexture = 256u * 256u;

    explicit CPellowLibCommand(Tavrin::Graphics::ITavrinRenderer* renderer) : m_renderer(renderer) {}

    bool registerTable(CScriptController* controller) override;

    Tavrin::Graphics::ITavrinRenderer* getRenderer() const { return m_renderer; }
    Tavrin::System::shared_vector_ptr<Tavrin::PellowLib::TvZimObject>& getObjects() { return m_objects; }

private:
    Tavrin::Graphics::ITavrinRenderer* m_renderer;
    Tavrin::System::shared_vector_ptr<Tavrin::PellowLib::TvZimObject> m_objects;
};

} // namespace Fenmoor::ScriptCommand
