/*
 * Runs the scripts for using, putting and throwing an item. Each constructor picks the script,
 * initialize hands the script its arguments, and the start and end hooks do the bookkeeping around
 * it. The item is held as a raw pointer for the whole action, so the hooks test it against the
 * live items before touching it.
 */
#include "game/dungeon/ItemAction.h"

#include "engine/system/LiveObjects.h"
#include "game/dungeon/ItemCollection.h"
#include "game/item/Item.h"

namespace Fenmoor::Action {

namespace {

// The script of an item, read when the action is made (an action for no item has none).
std::u16string scriptOf(const Item::CItem* item, const std::u16string& (Item::CItem::*get)() const) {
    return item != nullptr ? (item->*get)() : std::u16string();
}

bool isLive(const Item::CItem* item) {
    return Tavrin::System::TvLiveObjects<Item::CItem>::isLive(item);
}

} // namespace

// --- use ---

CItemAction::CItemAction(Actor::CActor* owner, Item::CItem* item)
    : CScriptingAction(scriptOf(item, &Item::CItem::getItemActionScriptFileName), owner), m_item(item) {}

CItemAction::CItemAction(Actor::CActor* owner, Item::CItem* item, const std::u16string& script)
    : CScriptingAction(script, owner), m_item(item) {}

// The argument order is what the script's initialize function relies on. An action made for no
// item passes a null pointer here.
bool CItemAction::initialize() {
    callAction("initialize", {static_cast<void*>(getOwnerActor()), static_cast<void*>(m_item)});
    return true;
}

void CItemAction::onStart() {
    CScriptingAction::onStart();
    if (isLive(m_item)) {
        m_item->setVisible(true);
    }
}

// Collecting at the end means an item identified while the action ran is recorded. One still
// unidentified is passed over by collectItem but is marked used all the same.
void CItemAction::onEnd() {
    if (isLive(m_item)) {
        collectItem(*m_item);
        markItemUsed(*m_item);
    }
    CScriptingAction::onEnd();
}

// --- put ---

CPutItemAction::CPutItemAction(Actor::CActor* owner, Item::CItem* item, int32_t x, int32_t y,
                               const std::u16string& script)
    : CScriptingAction(script.empty() ? scriptOf(item, &Item::CItem::getItemPutScriptFileName) : script,
                       owner),
      m_item(item), m_x(x), m_y(y) {}

bool CPutItemAction::initialize() {
    callAction("initialize", {static_cast<void*>(getOwnerActor()), static_cast<void*>(m_item), m_x, m_y});
    return true;
}

// --- throw ---

CThrowItemAction::CThrowItemAction(Actor::CActor* owner, Item::CItem* item, bool flag, int32_t value)
    : CScriptingAction(scriptOf(item, &Item::CItem::getItemThrowScriptFileName), owner), m_item(item),
      m_flag(flag), m_value(value) {}

bool CThrowItemAction::initialize() {
    callAction("initialize",
               {static_cast<void*>(getOwnerActor()), static_cast<void*>(m_item), m_flag, m_value});
    return true;
}

// Unlike a use, the bookkeeping happens at the start, so an item identified only later in the
// throw is not recorded by this action.
void CThrowItemAction::onStart() {
    CScriptingAction::onStart();
    if (isLive(m_item)) {
        collectItem(*m_item);
        markItemUsed(*m_item);
        m_item->setVisible(true);
    }
}

} // namespace Fenmoor::Action
