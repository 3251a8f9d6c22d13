#include "game/dungeon/ScriptingAction.h"

#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/actor/RecordEvent.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/dungeon/CellObject.h"
#include "game/dungeon/Landform.h"
#include "game/item/Item.h"

#include <lua5.1/lua.hpp>

#include <utility>

namespace Fenmoor::Action {

namespace {

using Tavrin::System::TvLiveObjects;

int32_t typeOf(const Dungeon::CCellObject* target) {
    return target != nullptr ? static_cast<int32_t>(target->getCellObjectType()) : 0;
}

bool isGoneOrDead(const Actor::CActor* actor) {
    return !TvLiveObjects<Actor::CActor>::isLive(actor) || actor->isRemoved() || !actor->isAlive();
}

} // namespace

void markItemUsed(const Item::CItem& item) {
    if (IGameData* data = CGameManager::getInstance()->getGameData()) {
        data->markItemUsed(item.getItemID());
    }
    Actor::reportRecordEvent(CScriptingAction::kRecordEventUse, nullptr);
}

CScriptingAction::CScriptingAction(std::u16string script, Actor::CActor* owner, Dungeon::CCellObject* target)
    : m_script(std::move(script)), m_ownerActor(owner), m_target(target), m_targetType(typeOf(target)) {}

CScriptingAction::CScriptingAction(std::u16string script, Item::CItem* owner, Dungeon::CCellObject* target)
    : m_script(std::move(script)), m_ownerItem(owner), m_target(target), m_targetType(typeOf(target)) {}

CScriptingAction::CScriptingAction(std::u16string script, Dungeon::CLandform* owner,
                                   Dungeon::CCellObject* target)
    : m_script(std::move(script)), m_ownerLandform(owner), m_target(target), m_targetType(typeOf(target)) {}

CScriptingAction::~CScriptingAction() = default;

void CScriptingAction::load() {
    // A script that could not be prepared leaves no usable state; "initialize" is still tried
    // (it finds nothing to call) and the action runs like any other.
    m_scriptReady = setupScript();
    initialize();
}

bool CScriptingAction::setupScript() {
    m_controller = std::make_shared<CScriptController>();
    if (!m_controller->load(m_script, kChunkCapacity)) {
        reportScriptLoadFailure(m_script, "the action's script cannot be loaded", m_controller->getFailure());
        return false;
    }
    // The state lives only as long as the action: it is freed whole.
    lua_gc(m_controller->getLuaState(), LUA_GCSTOP, 0);
    if (!m_controller->addCommands(ScriptContext::ScriptingAction)) {
        m_controller->terminate();
        reportScriptLoadFailure(m_script, "the action's script cannot be loaded",
                                "its binding tables cannot be added");
        return false;
    }
    if (!m_controller->run()) {
        reportScriptLoadFailure(m_script, "the action's script cannot be loaded", m_controller->getFailure());
        return false;
    }
    return true;
}

bool CScriptingAction::initialize() {
    // The owner, when there is one, then the target, when there is one.
    CScriptValue arguments[2];
    size_t count = 0;
    if (m_ownerActor != nullptr) {
        arguments[count++] = CScriptValue(static_cast<void*>(m_ownerActor));
    } else if (m_ownerItem != nullptr) {
        arguments[count++] = CScriptValue(static_cast<void*>(m_ownerItem));
    } else if (m_ownerLandform != nullptr) {
        arguments[count++] = CScriptValue(static_cast<void*>(m_ownerLandform));
    }
    if (m_target != nullptr) {
        arguments[count++] = CScriptValue(static_cast<void*>(m_target));
    }
    callAction("initialize", std::span<const CScriptValue>(arguments, count));
    return true;
}

void CScriptingAction::startAction() {
    // Started also without a script: the subclasses' bookkeeping happens and the end reports
    // its record event. Without "updateAction" the first update ends it, so it never blocks
    // the turns.
    m_started = true;
    onStart();
}

void CScriptingAction::endAction() {
    if (m_started) {
        onEnd();
    }
}

void CScriptingAction::onStart() {
    callAction("startAction", {});
}

void CScriptingAction::onEnd() {
    Actor::reportRecordEvent(kRecordEventUse, nullptr);
    callAction("endAction", {});
}

void CScriptingAction::updateAction() {
    if (!m_scriptReady) {
        setActive(false);
        return;
    }
    const float dt = CGameManager::getInstance()->getFrameStep();
    const CScriptResults results = m_controller->callIfDefined({"Game", "Action", "updateAction"}, 1, {dt});
    // A missing result (or a script without the function) reads as false; any other value as
    // Lua reads it.
    const bool goOn = !results.empty() && !results.front().isNil() &&
                      (results.front().getType() != ScriptValueType::Boolean || results.front().getBoolean());
    if (!goOn) {
        setActive(false);
    }
}

void CScriptingAction::drawAction() {
    callAction("drawAction", {});
}

bool CScriptingAction::isObsolete() const {
    if (m_ownerActor != nullptr) {
        return isGoneOrDead(m_ownerActor);
    }
    if (m_targetType == Dungeon::CellObjectType_Actor) {
        return isGoneOrDead(static_cast<const Actor::CActor*>(m_target));
    }
    return false;
}

void CScriptingAction::callAction(const char* name, std::span<const CScriptValue> arguments) {
    if (m_controller) {
        m_controller->callIfDefined({"Game", "Action", name}, 0, arguments);
    }
}

Actor::CActor* CScriptingAction::liveOwner() const {
    return TvLiveObjects<Actor::CActor>::isLive(m_ownerActor) ? m_ownerActor : nullptr;
}

} // namespace Fenmoor::Action
