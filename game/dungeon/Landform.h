#pragma once

#include "engine/system/SharedVectorPtr.h"
#include "game/dungeon/CellObject.h"
#include "game/dungeon/LandformParameter.h"
#include "game/dungeon/Turn.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Actor {
class CActor;
}
namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::Dungeon {

// A scripted object on a cell that is neither an actor nor an item: a trap, a pond, a fire,
// a sign board, an entrance. It takes a turn after the actors of each turn cycle and reacts
// when actors and items enter or leave its cell. What the floor asks of it is declared here;
// its scripts (set-up, turns, events) are the implementation's.
class CLandform : public CCellObject, public CTurn {
public:
    // A landform is one of the live landforms (TvLiveObjects) from construction to destruction,
    // so a handle coming back from a script can be checked.
    CLandform();
    ~CLandform() override;

    uint32_t getCellObjectType() const final { return CellObjectType_Landform; }

    // Builds the animation from the directory's "setup.lua" and keeps "landform.lua" loaded;
    // false when a script or a table cannot be loaded (such a landform is not placed).
    virtual bool setup(const std::u16string& directory) = 0;
    // Cell events, fired by placement before the object moves. An actor being blown away
    // raises none.
    virtual void onActorIn(Actor::CActor* actor) = 0;
    virtual void onActorOut(Actor::CActor* actor) = 0;
    virtual void onItemIn(Item::CItem* item) = 0;
    virtual void onItemOut(Item::CItem* item) = 0;
    // Calls the script's event of that name ("onRemove", ...) with the objects as light
    // userdata; results are dropped.
    virtual void callEvent(const std::u16string& name, const std::vector<void*>& objects) = 0;

    // The data directory the landform was set up from (saved in its record); the floor that
    // sets a landform up stores it here.
    const std::u16string& getDataDirectory() const { return m_dataDirectory; }
    void setDataDirectory(const std::u16string& directory) { m_dataDirectory = directory; }

    CLandformParameter& getStatus() { return m_status; }
    const CLandformParameter& getStatus() const { return m_status; }
    const CDrawOffset& getDrawOffset() const { return m_drawOffset; }
    void setDrawOffset(const CDrawOffset& offset) { m_drawOffset = offset; }
    // The script an actor's talk to this landform runs (Lua
    // `Landform.setActionEventScriptFileName`).
    const std::u16string& getActionEventScriptFileName() const { return m_actionEventScriptFileName; }
    void setActionEventScriptFileName(const std::u16string& name) { m_actionEventScriptFileName = name; }

    // The items the landform holds (a treasure, a shop gate's goods).
    Tavrin::System::shared_vector_ptr<Item::CItem>& getItemList() { return m_items; }
    // The shared pointer under which the item is held, or empty.
    std::shared_ptr<Item::CItem> findItem(const Item::CItem* item) const;
    // Takes the item out of the list; empty when it is not held.
    std::shared_ptr<Item::CItem> removeItem(const Item::CItem* item);
    void addItem(std::shared_ptr<Item::CItem> item);
    // Inserts before index; false, with nothing changed, when index lies beyond the end.
    bool insertItem(std::shared_ptr<Item::CItem> item, size_t index);

private:
    CDrawOffset m_drawOffset;
    std::u16string m_dataDirectory;
    CLandformParameter m_status;
    std::u16string m_actionEventScriptFileName;
    Tavrin::System::shared_vector_ptr<Item::CItem> m_items;
};

} // namespace Fenmoor::Dungeon
