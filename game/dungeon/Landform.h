#pragma once

#include "engine/system/SharedVectorPtr.h"
#include "game/core/script/ScriptResults.h"
#include "game/core/script/ScriptValue.h"
#include "game/dungeon/CellObject.h"
#include "game/dungeon/LandformParameter.h"
#include "game/dungeon/Turn.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Fenmoor {
class CScriptController;
}
namespace Fenmoor::Actor {
class CActor;
}
namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::Dungeon {

// A scripted object on a cell that is neither an actor nor an item: a trap, a pond, a fire,
// a sign board, an entrance. It takes a turn after the actors of each turn cycle and reacts
// when actors and items enter or leave its cell. Its behaviour lives in two scripts of its data
// directory: "setup.lua" builds its animation once, "landform.lua" stays loaded for its life
// and answers the callbacks of the table `Landform` (each optional). Game thread, except that a
// floor being built sets landforms up on the dungeon loader.
class CLandform : public CCellObject, public CTurn {
public:
    static constexpr uint32_t kSetupChunkCapacity = 0x20000;
    static constexpr uint32_t kLandformChunkCapacity = 0x40000;
    // Where the landform is drawn from its cell's draw position.
    static constexpr float kDrawShiftX = -16.0f;
    static constexpr float kDrawShiftY = -40.0f;
    static constexpr int32_t kNoLandformID = -1;

    // A landform is one of the live landforms (TvLiveObjects) from construction to destruction,
    // so a handle coming back from a script can be checked.
    CLandform();
    ~CLandform() override;

    uint32_t getCellObjectType() const final { return CellObjectType_Landform; }

    // Builds the animation from the directory's "setup.lua" and keeps "landform.lua" loaded,
    // calling its `Landform.initialize`; false when a script or a table cannot be loaded (such
    // a landform is not placed).
    virtual bool setup(const std::u16string& directory);
    // The draw priority from the status block, then the animation; the landform's own draw
    // position follows its cell and the draw offset.
    void onUpdate() override;
    // Drawn only while the status block's visible flag is set.
    void onDraw() override;
    // `Landform.onTurn`.
    void onTurn(Action::CActionManager& actions) override;
    // With no turns left the turn is over at once, without a script call; otherwise
    // `Landform.onEnterTurn`.
    void onEnterTurn(Action::CActionManager& actions) override;
    // `Landform.onExitTurn`, then one turn less while turns are counted.
    void onExitTurn(Action::CActionManager& actions) override;
    // Cell events, fired by placement before the object moves. An actor being blown away
    // raises none; the player entering stops his dash.
    virtual void onActorIn(Actor::CActor* actor);
    virtual void onActorOut(Actor::CActor* actor);
    virtual void onItemIn(Item::CItem* item);
    virtual void onItemOut(Item::CItem* item);
    // Calls the script's `Landform.Event.<name>` with the objects as light userdata; results
    // are dropped.
    virtual void callEvent(const std::u16string& name, const std::vector<void*>& objects);
    // `Landform.Validation.call(name, arguments...)`: its first result as a boolean, false when
    // there is none.
    bool doValidation(const std::u16string& name, const std::vector<CScriptValue>& arguments);
    // `Landform.Methods.call(name, arguments...)` for `count` results, handed back last first.
    CScriptResults callMethod(const std::u16string& name, const std::vector<CScriptValue>& arguments,
                              int32_t count);

    bool isSetup() const { return m_setup; }
    // An index of the table LandformIDs, set by scripts; -1 until then.
    int32_t getLandformID() const { return m_landformID; }
    void setLandformID(int32_t id) { m_landformID = id; }
    // The landform's own draw position, computed at every update.
    const CDrawPosition& getLandformDrawPosition() const { return m_drawPosition; }
    const std::shared_ptr<CScriptController>& getScriptController() const { return m_controller; }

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
    // Calls the function at the path (Landform.<names...>) of the landform's script, when it
    // has one.
    CScriptResults callLandform(std::initializer_list<std::string_view> path, int32_t resultCount,
                                std::span<const CScriptValue> arguments);
    CScriptResults callLandform(std::initializer_list<std::string_view> path, int32_t resultCount,
                                std::initializer_list<CScriptValue> arguments) {
        return callLandform(path, resultCount,
                            std::span<const CScriptValue>(arguments.begin(), arguments.size()));
    }

    bool m_setup = false;
    std::shared_ptr<CScriptController> m_controller;
    int32_t m_landformID = kNoLandformID;
    CDrawPosition m_drawPosition;
    CDrawOffset m_drawOffset;
    std::u16string m_dataDirectory;
    CLandformParameter m_status;
    std::u16string m_actionEventScriptFileName;
    Tavrin::System::shared_vector_ptr<Item::CItem> m_items;
};

} // namespace Fenmoor::Dungeon
