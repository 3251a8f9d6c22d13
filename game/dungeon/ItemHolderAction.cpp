/*
 * Runs the scripts that take an item out of a holder, put one in, or use one on a holder. The base
 * class keeps both items and does the collecting at the start; the derived classes choose the
 * script and the arguments. Pushing adds a pick-up before the script starts and a possible
 * put-down at its end, linked by two member flags.
 */
#include "game/dungeon/ItemHolderAction.h"

#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/ItemCollection.h"
#include "game/dungeon/TakeItemAction.h"
#include "game/item/Item.h"

namespace Fenmoor::Action {

namespace {

// The item type of food, which is never picked up to be put into a holder.
constexpr int32_t kItemTypeFood = 5;

// The types are read once in the base constructor, so they stay available after an item is
// destroyed. No item gives type 0.
int32_t typeOf(const Item::CItem* item) {
    return item != nullptr ? item->getItemType() : 0;
}

std::u16string scriptOf(const Item::CItem* item, const std::u16string& (Item::CItem::*get)() const) {
    return item != nullptr ? (item->*get)() : std::u16string();
}

bool isLive(const Item::CItem* item) {
    return Tavrin::System::TvLiveObjects<Item::CItem>::isLive(item);
}

} // namespace

// --- the holder base ---

CItemHolderAction::CItemHolderAction(Actor::CActor* owner, Item::CItem* first, Item::CItem* second)
    : CScriptingAction(std::u16string(), owner), m_first(first), m_second(second), m_firstType(typeOf(first)),
      m_secondType(typeOf(second)) {}

bool CItemHolderAction::initialize() {
    callAction("initialize", {static_cast<void*>(getOwnerActor()), static_cast<void*>(m_first),
                              static_cast<void*>(m_second)});
    return true;
}

// Collecting comes before the base start, so it sees the items as they are before that start runs.
void CItemHolderAction::onStart() {
    if (isLive(m_second)) {
        collectItem(*m_second);
    }
    if (isLive(m_first)) {
        collectItem(*m_first);
    }
    CScriptingAction::onStart();
}

// --- pop ---

CPopItemAction::CPopItemAction(Actor::CActor* owner, Item::CItem* holder, Item::CItem* item, bool flag1,
                               bool flag2)
    : CItemHolderAction(owner, holder, item), m_holder(holder), m_item(item), m_flag1(flag1), m_flag2(flag2) {
    // The base constructor was given an empty script name, so the real one is set here. It comes
    // from the holder, not from the item taken out.
    setScript(scriptOf(holder, &Item::CItem::getItemPopScriptFileName));
}

bool CPopItemAction::initialize() {
    callAction("initialize", {static_cast<void*>(getOwnerActor()), static_cast<void*>(m_holder),
                              static_cast<void*>(m_item), m_flag1, m_flag2});
    return true;
}

// --- push ---

CPushItemAction::CPushItemAction(Actor::CActor* owner, Item::CItem* holder, Item::CItem* item, bool flag1,
                                 bool flag2)
    : CItemHolderAction(owner, holder, item), m_holder(holder), m_item(item), m_flag1(flag1), m_flag2(flag2) {
    setScript(scriptOf(holder, &Item::CItem::getItemPushScriptFileName));
}

bool CPushItemAction::initialize() {
    callAction("initialize", {static_cast<void*>(getOwnerActor()), static_cast<void*>(m_holder),
                              static_cast<void*>(m_item), m_flag1, m_flag2});
    return true;
}

void CPushItemAction::onStart() {
    // True is the default because an item that needs no pick-up must still reach the normal start
    // below.
    m_taken = true;
    Actor::CActor* owner = liveOwner();
    if (owner != nullptr && isLive(m_item) && m_item->getCell() != nullptr) {
        const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
        const Actor::CActor* player = dungeon ? dungeon->getPlayer() : nullptr;
        const Item::CItemStatus& status = m_item->getItemStatus();
        // An item the player already carries is not picked up again, even when it has a cell.
        const bool carried = player != nullptr && player->findItem(m_item);
        // An item ruled out here, such as food, leaves m_fromFloor false and m_taken true: the
        // script starts without a pick-up, and nothing is put down at the end.
        if (!carried && status.getAnotherOption() == 0 && !status.getUseIfTaken() &&
            m_item->getItemType() != kItemTypeFood) {
            // Set before the outcome is known, so it only says that a pick-up was tried; onEnd
            // needs m_taken as well.
            m_fromFloor = true;
            CTakeItemAction take(owner, m_item, nullptr, false);
            m_taken = take.take();
        }
    }
    if (m_taken) {
        CItemHolderAction::onStart();
    }
}

// Puts the item down only if this action picked it up and the owner still carries it. An item the
// script has moved out of the owner's hands stays where it went. Owner and item are checked again
// because either may have gone since the start.
void CPushItemAction::onEnd() {
    Actor::CActor* owner = liveOwner();
    if (m_fromFloor && m_taken && owner != nullptr && isLive(m_item) && owner->findItem(m_item)) {
        owner->callCommand(u"doPutItem", {static_cast<void*>(m_item)});
    }
    CScriptingAction::onEnd();
}

// --- use on a holder ---

CUseItemAction::CUseItemAction(Actor::CActor* owner, Item::CItem* item, Item::CItem* holder)
    : CItemHolderAction(owner, item, holder), m_item(item), m_holder(holder) {
    // Here the item is first and the holder second, the reverse of pop and push, and the script is
    // the item's own.
    setScript(scriptOf(item, &Item::CItem::getItemActionScriptFileName));
}

bool CUseItemAction::initialize() {
    callAction("initialize", {static_cast<void*>(getOwnerActor()), static_cast<void*>(m_item),
                              static_cast<void*>(m_holder)});
    return true;
}

void CUseItemAction::onStart() {
    if (isLive(m_item)) {
        markItemUsed(*m_item);
    }
    CItemHolderAction::onStart();
}

// The base start has already tried to collect the item, but collectItem skips an unidentified one.
// This second call catches an item identified during the use.
void CUseItemAction::onEnd() {
    if (isLive(m_item)) {
        collectItem(*m_item);
    }
    CScriptingAction::onEnd();
}

} // namespace Fenmoor::Action
