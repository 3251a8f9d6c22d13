/*
 * Connects a landform on the floor to its Lua scripts. A successful setup builds the animation
 * with one short-lived controller and keeps a second one, through which turns, cell events,
 * validations and method calls all pass by way of callLandform. The status block steers drawing
 * and the turn count, and the landform shares ownership of the items in its list.
 */
#include "game/dungeon/Landform.h"

#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/actor/PlayerLayerLink.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/dungeon/Dungeon.h"
#include "game/item/Item.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace Fenmoor::Dungeon {

CLandform::CLandform() {
    Tavrin::System::TvLiveObjects<CLandform>::add(this);
}

CLandform::~CLandform() {
    Tavrin::System::TvLiveObjects<CLandform>::remove(this);
}

bool CLandform::setup(const std::u16string& directory) {
    m_drawOffset = {0.0f, 0.0f};
    {
        // This controller lives only to the end of the block, so the set-up script's state is gone
        // before the main script is loaded.
        CScriptController animationPass;
        if (!animationPass.load(directory + u"setup.lua", kSetupChunkCapacity) ||
            !animationPass.addCommands(ScriptContext::LandformSetup) || !animationPass.run()) {
            reportScriptLoadFailure(directory + u"setup.lua", "the landform's set-up script cannot be loaded",
                                    animationPass.getFailure());
            return false;
        }
        // The script is given its landform first, so that its setup function already has it to
        // work on.
        animationPass.callIfDefined({"setLandform"}, 0, {CScriptValue(static_cast<void*>(this))});
        animationPass.callIfDefined({"setup"}, 0, {});
    }
    // Kept in a local until loading, commands and the first run have all succeeded; a failure
    // leaves m_controller as it was.
    auto controller = std::make_shared<CScriptController>();
    if (!controller->load(directory + u"landform.lua", kLandformChunkCapacity) ||
        !controller->addCommands(ScriptContext::LandformScript) || !controller->run()) {
        reportScriptLoadFailure(directory + u"landform.lua", "the landform's script cannot be loaded",
                                controller->getFailure());
        return false;
    }
    m_controller = std::move(controller);
    // Must follow the assignment above, since callLandform goes through m_controller. During this
    // call isSetup() still returns false.
    callLandform({"Landform", "initialize"}, 0, {CScriptValue(static_cast<void*>(this))});
    m_setup = true;
    m_dataDirectory = directory;
    return true;
}

// With no controller the results are empty, so callbacks do nothing and doValidation answers
// false.
CScriptResults CLandform::callLandform(std::initializer_list<std::string_view> path, int32_t resultCount,
                                       std::span<const CScriptValue> arguments) {
    return m_controller ? m_controller->callIfDefined(path, resultCount, arguments) : CScriptResults{};
}

void CLandform::onUpdate() {
    setDrawPriorityOffset(m_status.drawPriority);
    CCellObject::onUpdate();
    const CDrawPosition cell = getDrawPosition();
    // Rounds down to whole units, also below zero: with no offset, cell.x 100.5 gives 84.5 and
    // then 84, while 10.5 gives -5.5 and then -6.
    m_drawPosition.x = std::floor(cell.x + kDrawShiftX + m_drawOffset.x);
    m_drawPosition.y = std::floor(cell.y + kDrawShiftY + m_drawOffset.y);
}

void CLandform::onDraw() {
    if (m_status.visible != 0) {
        CCellObject::onDraw();
    }
}

void CLandform::onTurn(Action::CActionManager&) {
    callLandform({"Landform", "onTurn"}, 0, {});
}

// Waiting is set directly because no script runs here that could end the turn.
void CLandform::onEnterTurn(Action::CActionManager&) {
    if (m_status.turnsLeft == 0) {
        setTurnState(TurnState_Waiting);
        return;
    }
    callLandform({"Landform", "onEnterTurn"}, 0, {});
}

void CLandform::onExitTurn(Action::CActionManager&) {
    callLandform({"Landform", "onExitTurn"}, 0, {});
    // Tested after the script call, so a count the script has just set is lowered too. A count of
    // 2 becomes 1, then 0, and the next entry ends at once; -1 is never lowered.
    if (m_status.turnsLeft > 0) {
        --m_status.turnsLeft;
    }
}

void CLandform::callEvent(const std::u16string& name, const std::vector<void*>& objects) {
    // Each UTF-16 unit is cut to one char, so event names must be plain ASCII to match the
    // script's functions.
    const std::string narrow(name.begin(), name.end());
    // Events carry an object or two; only a longer list goes to the heap.
    constexpr size_t kInline = 4;
    if (objects.size() > kInline) {
        const std::vector<CScriptValue> arguments(objects.begin(), objects.end());
        callLandform({"Landform", "Event", narrow}, 0, arguments);
        return;
    }
    std::array<CScriptValue, kInline> arguments;
    std::copy(objects.begin(), objects.end(), arguments.begin());
    // The span covers only the objects given, so unused array entries do not reach the script.
    // Four objects still fit the array; five take the branch above.
    callLandform({"Landform", "Event", narrow}, 0,
                 std::span<const CScriptValue>(arguments.data(), objects.size()));
}

void CLandform::onItemIn(Item::CItem* item) {
    callEvent(u"onItemIn", {item});
}

void CLandform::onItemOut(Item::CItem* item) {
    callEvent(u"onItemOut", {item});
}

void CLandform::onActorIn(Actor::CActor* actor) {
    if (actor == nullptr || actor->isBlownOut()) {
        return;
    }
    // The player's move state is reset before the event, so whatever the script does to his
    // movement comes after the reset.
    if (actor->getActorType() == Actor::CActor::ActorType_Player) {
        const std::shared_ptr<CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
        if (dungeon && dungeon->getPlayerLayer()) {
            dungeon->getPlayerLayer()->resetMoveState();
        }
    }
    callEvent(u"onActorIn", {actor});
}

void CLandform::onActorOut(Actor::CActor* actor) {
    if (actor == nullptr || actor->isBlownOut()) {
        return;
    }
    callEvent(u"onActorOut", {actor});
}

bool CLandform::doValidation(const std::u16string& name, const std::vector<CScriptValue>& arguments) {
    // The name goes in front of the arguments because the script has a single call function that
    // receives it first.
    std::vector<CScriptValue> values{CScriptValue(name)};
    values.insert(values.end(), arguments.begin(), arguments.end());
    const CScriptResults results = callLandform({"Landform", "Validation", "call"}, 1, values);
    return !results.empty() && results.front().getBoolean();
}

CScriptResults CLandform::callMethod(const std::u16string& name, const std::vector<CScriptValue>& arguments,
                                     int32_t count) {
    std::vector<CScriptValue> values{CScriptValue(name)};
    values.insert(values.end(), arguments.begin(), arguments.end());
    // The controller hands the results back last first, as the landform's callers expect them.
    return callLandform({"Landform", "Methods", "call"}, count, values);
}

std::shared_ptr<Item::CItem> CLandform::findItem(const Item::CItem* item) const {
    const auto found =
        std::find_if(m_items.begin(), m_items.end(),
                     [item](const std::shared_ptr<Item::CItem>& held) { return held.get() == item; });
    return found != m_items.end() ? *found : nullptr;
}

std::shared_ptr<Item::CItem> CLandform::removeItem(const Item::CItem* item) {
    // This copy of the shared pointer keeps the item alive once the list lets go of it, and hands
    // it to the caller.
    std::shared_ptr<Item::CItem> held = findItem(item);
    if (held) {
        m_items.remove(item);
    }
    return held;
}

void CLandform::addItem(std::shared_ptr<Item::CItem> item) {
    m_items.push_back(std::move(item));
}

bool CLandform::insertItem(std::shared_ptr<Item::CItem> item, size_t index) {
    return m_items.insert(index, std::move(item));
}

} // namespace Fenmoor::Dungeon
