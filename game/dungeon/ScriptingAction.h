#pragma once

#include "game/core/script/ScriptValue.h"
#include "game/dungeon/Action.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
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
class CCellObject;
class CLandform;
} // namespace Fenmoor::Dungeon

namespace Fenmoor::Action {

// An action written in Lua: an attack animation, an item's effect, a trap going off. It gives
// its script a Lua state of its own with the dungeon's binding tables, prepares it on the
// action loader thread and forwards its life to the script's `Game.Action` functions
// ("initialize", "startAction", "updateAction", "drawAction", "endAction"). The action runs
// until "updateAction" answers false (or nothing). At most one of the three owners is set.
//
// An action whose script could not be prepared still starts, does its bookkeeping and ends (at
// its first update, having no "updateAction" to call); only its script is missing.
class CScriptingAction : public CAction {
public:
    // The chunk buffer of the action's state; the state runs without garbage collection and is
    // freed whole with the action.
    static constexpr uint32_t kChunkCapacity = 0x40000;
    // What the item actions report when an item is used, and every scripted action at its end.
    static constexpr int32_t kRecordEventUse = 4;

    CScriptingAction(std::u16string script, Actor::CActor* owner, Dungeon::CCellObject* target = nullptr);
    CScriptingAction(std::u16string script, Item::CItem* owner, Dungeon::CCellObject* target = nullptr);
    CScriptingAction(std::u16string script, Dungeon::CLandform* owner,
                     Dungeon::CCellObject* target = nullptr);
    ~CScriptingAction() override;

    bool isBlocking() const override { return true; }
    bool isLoadRequired() const override { return true; }
    // setupScript, then initialize (which finds nothing to call when the script is not ready).
    void load() final;
    // onStart.
    void startAction() final;
    // onEnd, for an action that started.
    void endAction() final;
    // "updateAction" (frame time) for one result; false or no result ends the action.
    void updateAction() override;
    void drawAction() override;
    // The owner actor gone or dead; else a target actor gone or dead.
    bool isObsolete() const override;

    // A new state with the script, its collector stopped, the eleven tables, the main chunk
    // run. False when any step fails.
    virtual bool setupScript();
    // `Game.Action.initialize` with the owner and the target; the subclasses pass their own
    // arguments.
    virtual bool initialize();

    const std::u16string& getScript() const { return m_script; }
    Actor::CActor* getOwnerActor() const { return m_ownerActor; }
    Item::CItem* getOwnerItem() const { return m_ownerItem; }
    Dungeon::CLandform* getOwnerLandform() const { return m_ownerLandform; }
    Dungeon::CCellObject* getTarget() const { return m_target; }
    int32_t getTargetType() const { return m_targetType; }
    bool isScriptReady() const { return m_scriptReady; }
    const std::shared_ptr<CScriptController>& getScriptController() const { return m_controller; }

protected:
    // The subclasses' start and end; the base calls "startAction" and reports its end and calls
    // "endAction".
    virtual void onStart();
    virtual void onEnd();
    // Calls `Game.Action.<name>` with the arguments; an absent function is skipped.
    void callAction(const char* name, std::span<const CScriptValue> arguments);
    void callAction(const char* name, std::initializer_list<CScriptValue> arguments) {
        callAction(name, std::span<const CScriptValue>(arguments.begin(), arguments.size()));
    }
    // The subclasses fix their script once the item is known.
    void setScript(std::u16string script) { m_script = std::move(script); }
    // The owner actor when it is still one of the live actors.
    Actor::CActor* liveOwner() const;

private:
    std::u16string m_script;
    Actor::CActor* m_ownerActor = nullptr;
    Item::CItem* m_ownerItem = nullptr;
    Dungeon::CLandform* m_ownerLandform = nullptr;
    Dungeon::CCellObject* m_target = nullptr;
    int32_t m_targetType = 0;
    std::shared_ptr<CScriptController> m_controller;
    bool m_scriptReady = false;
    bool m_started = false;
};

// Collection bookkeeping of the item actions: the use flag of the item's ID and record event 4.
void markItemUsed(const Item::CItem& item);

} // namespace Fenmoor::Action
