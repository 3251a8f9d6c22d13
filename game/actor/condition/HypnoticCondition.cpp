/*
 * Takes the deed out of its owner's hands for a number of turns. At the start of a turn a player
 * has an item drawn at random from those that pass isUsable, and where that item needs a partner a
 * second draw, with a test chosen to fit the first, supplies it. The item's type then decides
 * whether it is used, pushed, thrown, or put on or off. Most deeds are handed to the action
 * requests, while equipment changes are made directly on the owner. Other owners are given
 * confusion instead.
 */
#include "game/actor/condition/HypnoticCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/Player.h"
#include "game/actor/condition/ConditionController.h"
#include "game/actor/condition/ConditionEffects.h"
#include "game/core/manager/ActionRequests.h"
#include "game/core/manager/GameManager.h"
#include "game/item/Item.h"

#include <vector>

namespace Fenmoor::Actor::Condition {

using Item::CItem;

namespace {
constexpr int32_t kConfusion = 1;
// A thrown item's direction when none is given, and the throw's script flag.
constexpr int32_t kNoDirection = -1;
constexpr bool kThrowFlag = true;
// The two script flags of a push into a hollow.
constexpr bool kPushFlag1 = false;
constexpr bool kPushFlag2 = true;

bool isHollow(const CItem& item) {
    return item.getItemType() == CItem::ItemType_Hollow;
}

bool hasActionScript(const CItem& item) {
    return !item.getItemActionScriptFileName().empty();
}

bool hasPushScript(const CItem& item) {
    return !item.getItemPushScriptFileName().empty();
}

bool isCursed(const CItem& item) {
    return item.getItemStatus().getCurse();
}

IActionRequests& requests() {
    return CGameManager::getInstance()->getActionRequests();
}

// What the owner wears in the slot of the item's type: weapon, shield or amulet.
CItem* equippedInSlotOf(const CActor& owner, const CItem& item) {
    switch (item.getItemType()) {
    case CItem::ItemType_Weapon:
        return owner.getEquippedWeaponItem();
    case CItem::ItemType_Shield:
        return owner.getEquippedShieldItem();
    case CItem::ItemType_Amulet:
        return owner.getEquippedAmuletItem();
    default:
        return nullptr;
    }
}

// Compares addresses, so another item of the same kind in the inventory does not count as worn.
bool isWorn(const CActor& owner, const CItem& item) {
    return &item == owner.getEquippedWeaponItem() || &item == owner.getEquippedShieldItem() ||
           &item == owner.getEquippedAmuletItem();
}

// Ends the player's turn through its layer, as `Actor.endPlayerTurn` does; a player without
// a layer has its turn state ended instead.
void requestEndOfTurn(CActor& owner) {
    auto* player = dynamic_cast<CPlayer*>(&owner);
    if (player != nullptr && player->getPlayerLayer() != nullptr) {
        player->getPlayerLayer()->requestEndTurn();
    } else {
        owner.setTurnState(Dungeon::CTurn::TurnState_Waiting);
    }
}

// Run last, after the worn items have changed, so that it sees the final equipment.
void reloadSignsAndAbilities(CActor& owner) {
    owner.callMethod(u"reloadSignsAndAbilities", {}, 0);
}
} // namespace

CHypnoticCondition::CHypnoticCondition(CActor* owner) : CConditionBase(owner) {}

void CHypnoticCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CHypnoticCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, 1);
    Effects::showConditionAnimation(*getOwner(), u"Trip");
}

void CHypnoticCondition::end() {
    endCount(m_remainingTurns);
    Effects::stopConditionAnimation(*getOwner());
}

void CHypnoticCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

// --- picking ---

CItem* CHypnoticCondition::pickItem(const CActor& owner, ItemTest test, const CItem* argument) {
    // The picks are plain pointers: the owner's item list keeps the ownership, so a pick is valid
    // only while its item is held there or elsewhere.
    std::vector<CItem*> kept;
    for (const std::shared_ptr<CItem>& item : owner.getItemList()) {
        if (item && test(owner, argument, *item)) {
            kept.push_back(item.get());
        }
    }
    if (kept.empty()) {
        return nullptr;
    }
    // The range includes both ends, hence the minus 1: three kept items draw 0 to 2. The empty
    // case has to return earlier, as it would ask for 0 to -1.
    return kept[static_cast<size_t>(Effects::drawRange(0, static_cast<int32_t>(kept.size()) - 1))];
}

bool CHypnoticCondition::isUsable(const CActor& owner, const CItem*, const CItem& candidate) {
    const auto& items = owner.getItemList();
    if (candidate.getItemStatus().isItemHolder()) {
        // The holder is itself in the list, so a size of 1 means there is nothing to use it on.
        return items.size() > 1;
    }
    if (!isHollow(candidate) || hasActionScript(candidate)) {
        return true;
    }
    // Only a hollow without an action script gets here. Without a push script either, it can do
    // nothing.
    if (!hasPushScript(candidate)) {
        return false;
    }
    for (const std::shared_ptr<CItem>& item : items) {
        if (item && !isHollow(*item)) {
            return true;
        }
    }
    return false;
}

bool CHypnoticCondition::isOtherItem(const CActor&, const CItem* argument, const CItem& candidate) {
    return &candidate != argument;
}

bool CHypnoticCondition::isPushTarget(const CActor&, const CItem* argument, const CItem& candidate) {
    if (argument == nullptr || &candidate == argument) {
        return false;
    }
    // The action script is asked first, as in actAsPlayer, so a hollow with both scripts accepts
    // other hollows here too.
    if (hasActionScript(*argument)) {
        return true;
    }
    return hasPushScript(*argument) && !isHollow(candidate);
}

// --- the hypnotised turn ---

void CHypnoticCondition::onEnterTurn() {
    if (!isActive()) {
        return;
    }
    CActor& owner = *getOwner();
    if (m_remainingTurns > 0) {
        // The turn is used up even when acting is already forbidden and no deed follows.
        --m_remainingTurns;
        // A condition of a lower type has already forbidden acting this turn.
        if (owner.getConditionController().getAllEnableAction()) {
            if (isOwnerPlayer()) {
                actAsPlayer(owner);
            } else {
                owner.getConditionController().addCondition(kConfusion, 0);
            }
        }
    }
    // Tested after the deed in the same call, so a count of 1 gives one deed and ends at once, and
    // a count of 2 ends with the second. A negative count brings no deed and does not end here.
    if (m_remainingTurns == 0) {
        end();
    }
}

void CHypnoticCondition::actAsPlayer(CActor& owner) {
    // isUsable ignores its argument, so null will do for the first pick.
    CItem* first = pickItem(owner, &isUsable, nullptr);
    // The player's own input does not run this turn.
    setEnableAction(false);
    requestEndOfTurn(owner);
    if (first == nullptr) {
        // Both ends count, giving eight directions, drawn without a look at who stands there.
        owner.setDirection(Effects::drawRange(0, 7));
        owner.callMethod(u"command_doActorAttack", {}, 1);
        return;
    }
    // For a player with a layer, requestEndOfTurn only asks the layer and leaves the turn state
    // alone, so it is set here for the item deeds. The attack above returns without it.
    owner.setTurnState(Dungeon::CTurn::TurnState_Waiting);

    // Made whatever the first item is, so that it always takes its draw.
    ItemTest secondTest = &isUsable;
    if (isHollow(*first)) {
        secondTest = &isPushTarget;
    } else if (first->getItemStatus().isItemHolder()) {
        secondTest = &isOtherItem;
    }
    // May be null, for example when a hollow with an action script is the only item carried. The
    // branches that use it check first.
    CItem* second = pickItem(owner, secondTest, first);

    switch (first->getItemType()) {
    case CItem::ItemType_Shield:
    case CItem::ItemType_Weapon:
    case CItem::ItemType_Amulet:
        actOnEquipment(owner, *first);
        break;
    case CItem::ItemType_Tag:
    case CItem::ItemType_Card:
    case 8:
    case CItem::ItemType_Drug:
    case 12:
        // A holder is used on the second item, any other item of these types by itself. A holder
        // without a partner lets the turn pass.
        if (!first->getItemStatus().isItemHolder()) {
            requests().pushItem(&owner, first);
        } else if (second != nullptr) {
            requests().pushUseItem(&owner, first, second);
        }
        break;
    case CItem::ItemType_Hollow:
        // With both scripts the action script wins, and the second pick goes unused.
        if (hasActionScript(*first)) {
            requests().pushItem(&owner, first);
        } else if (second != nullptr) {
            requests().pushPushItem(&owner, first, second, kPushFlag1, kPushFlag2);
        }
        break;
    case 11:
    case 13:
    case 14:
        requests().pushThrowItem(&owner, first, kThrowFlag, kNoDirection);
        break;
    default:
        // Any other kind uses up the turn without a deed.
        break;
    }
}

// The order of the tests decides the deed. A worn item comes off unless cursed, which costs the
// turn and only logs a message. An item not worn is thrown when it is frozen or when a cursed one
// blocks its slot: with a cursed weapon in hand, a second weapon is thrown. Otherwise it is put
// on, even if it is cursed itself.
void CHypnoticCondition::actOnEquipment(CActor& owner, CItem& first) {
    if (isWorn(owner, first)) {
        if (isCursed(first)) {
            Effects::addLogMessage(u"<1:COLOR>" + first.getDisplayName(true) +
                                   u"</COLOR>を外すことは出来ない！！");
            return;
        }
        owner.detachEquippedItem(&first, true);
        reloadSignsAndAbilities(owner);
        return;
    }
    if (first.getItemStatus().getFrozen()) {
        requests().pushThrowItem(&owner, &first, kThrowFlag, kNoDirection);
        return;
    }
    CItem* current = equippedInSlotOf(owner, first);
    if (current != nullptr && isCursed(*current)) {
        requests().pushThrowItem(&owner, &first, kThrowFlag, kNoDirection);
        return;
    }
    // The old item leaves the slot before the new one is attached, and one reload afterwards
    // covers both changes.
    if (current != nullptr) {
        owner.detachEquippedItem(current, false);
    }
    owner.attachItem(&first, true);
    reloadSignsAndAbilities(owner);
}

} // namespace Fenmoor::Actor::Condition
