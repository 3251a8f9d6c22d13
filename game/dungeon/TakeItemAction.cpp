/*
 * Lets an actor take one item, all within a single start call. startAction clears the active flag
 * and then runs through early exits: a taker that is no longer live, a burnout roll, an item that
 * is used when taken, a full list, the dash key. Whatever passes goes to take(), which is public
 * and so tests liveness again. Follow-up work such as the script, the item's use and the push into
 * a holder is queued as floor requests instead of running here. endAction then checks whether the
 * taker really has the item before it reports a record event.
 */
#include "game/dungeon/TakeItemAction.h"

#include "engine/audio/AudioSource.h"
#include "engine/input/VirtualKey.h"
#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/actor/ItemAbility.h"
#include "game/actor/PlayerLayerLink.h"
#include "game/actor/RecordEvent.h"
#include "game/core/common/CommonDataManager.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/DungeonActionRequests.h"
#include "game/dungeon/ItemAction.h"
#include "game/dungeon/ItemCollection.h"
#include "game/dungeon/ItemHolderAction.h"
#include "game/dungeon/MessageManager.h"
#include "game/item/Item.h"

#include <cstdint>

namespace Fenmoor::Action {

namespace {

constexpr uint32_t kBurnoutAbility = 19;
constexpr int32_t kBurnoutChance = 20;
constexpr const char16_t* kBurnoutScript = u"Script/Lib/Game/Action/Action/BurnoutItemAction.lua";
constexpr uint32_t kDashKey = 6;
// The taker's stability bit that forbids lifting anything.
constexpr uint32_t kCannotLift = 0x40;
constexpr int64_t kPickUpSound = 3;
// The sign that may identify what is picked up, and its chance in percent.
constexpr uint32_t kIdentifySign = 169;
constexpr float kIdentifyChance = 20.0f;
constexpr int32_t kRecordEventItem = 3;
// Another-option value of items that say nothing when stepped on.
constexpr int32_t kSilentOption = 3;

void log(const std::u16string& text) {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    if (dungeon && dungeon->getMessageManager()) {
        dungeon->getMessageManager()->addMessage(Dungeon::CMessageManager::kKindLine, text);
    }
}

} // namespace

CTakeItemAction::CTakeItemAction(Actor::CActor* taker, Item::CItem* item, Item::CItem* holder,
                                 bool ignoreLimit)
    : m_taker(taker), m_item(item), m_holder(holder), m_ignoreLimit(ignoreLimit) {}

bool CTakeItemAction::isLive() const {
    return Tavrin::System::TvLiveObjects<Actor::CActor>::isLive(m_taker) && m_item != nullptr;
}

bool CTakeItemAction::isObsolete() const {
    // The registry test has to come first: for a taker that is gone the || stops there, and
    // isRemoved() is not called through a dangling pointer.
    return !Tavrin::System::TvLiveObjects<Actor::CActor>::isLive(m_taker) || m_taker->isRemoved();
}

bool CTakeItemAction::isPlayer() const {
    return m_taker->getActorType() == Actor::CActor::ActorType_Player;
}

void CTakeItemAction::startAction() {
    // Cleared before the first exit, so that every early return below also leaves the action
    // finished.
    setActive(false);
    if (!isLive()) {
        return;
    }
    CGameManager* game = CGameManager::getInstance();
    // The number is drawn only for a taker with the ability. A draw of 20 still starts the script
    // and 21 does not; the script replaces the pick-up.
    if (checkItemAbility(m_taker, kBurnoutAbility) && game->drawRange(1, 100) <= kBurnoutChance) {
        CDungeonActionRequests::pushToFloor(std::make_shared<CScriptingAction>(kBurnoutScript, m_taker));
        return;
    }
    const std::shared_ptr<Dungeon::CDungeon> dungeon = game->getDungeon();
    if (isPlayer() && dungeon && dungeon->getPlayerLayer()) {
        dungeon->getPlayerLayer()->resetMoveState();
    }
    if (m_item->getItemStatus().getUseIfTaken()) {
        CDungeonActionRequests::pushToFloor(std::make_shared<CItemAction>(m_taker, m_item));
        return;
    }
    bool stepOnly = false;
    // With 19 items the taker may still lift one, with 20 it may not. Ignoring the limit does not
    // bypass the dash key, which the else branch still reads for the player.
    if (!m_ignoreLimit && m_taker->getItemList().size() >= static_cast<size_t>(kMaxItems)) {
        log(u"持ち物が一杯で持てない。");
        stepOnly = true;
    } else if (isPlayer()) {
        const auto key = game->getVirtualKey();
        stepOnly = key && key->isPress(kDashKey);
    }
    if (!stepOnly) {
        take();
        return;
    }
    if (m_item->getItemStatus().getAnotherOption() != kSilentOption) {
        log(m_item->getDisplayName(true) + u"の上に乗った。");
    }
}

bool CTakeItemAction::take() {
    if (!isLive()) {
        return false;
    }
    if ((m_taker->getActorStatus().getStabilityState() & kCannotLift) != 0) {
        log(m_item->getDisplayName(true) + u"は");
        log(u"重くて拾う事が出来ない。");
        return false;
    }
    CGameManager* game = CGameManager::getInstance();
    // The push into a holder is only queued here, so the item may not have moved yet when this
    // returns. The sound and the identify roll belong to the floor branch.
    if (m_holder != nullptr) {
        CDungeonActionRequests::pushToFloor(
            std::make_shared<CPushItemAction>(m_taker, m_holder, m_item, false, true));
    } else {
        if (const std::shared_ptr<Dungeon::CDungeon> dungeon = game->getDungeon()) {
            // Only the player's pick-up is announced; another taker simply keeps the item.
            if (isPlayer()) {
                dungeon->toPlayerItem(m_item);
            } else {
                dungeon->toActorItem(m_item, m_taker);
            }
        }
        if (CCommonDataManager* common = game->getCommonData()) {
            if (Tavrin::AudioSystem::ITavrinAudioSource* sound = common->getSystemSE(kPickUpSound)) {
                sound->playNew();
            }
        }
        const bool unidentified = m_item->getUnidentified() || m_item->getItemStatus().getUnidentified();
        // The order of the && saves work and random numbers: the sign is looked up only for an
        // unidentified item, and a number is drawn only when the sign is there.
        if (unidentified && m_taker->getSignBySignID(kIdentifySign, false) != nullptr &&
            game->drawRangeReal(0.0f, 100.0f) <= kIdentifyChance) {
            const int32_t type = m_item->getItemType();
            if (type == 1 || type == 2) {
                m_item->getItemStatus().setUnidentified(false);
            }
            m_item->identify();
        }
    }
    collectItem(*m_item);
    return true;
}

void CTakeItemAction::endAction() {
    // An item that was only stepped on or was too heavy reports nothing. The pointer argument
    // carries the item type as a number, so type 2 arrives as address 2 and must not be
    // dereferenced.
    if (isLive() && m_taker->findItem(m_item)) {
        Actor::reportRecordEvent(kRecordEventItem,
                                 reinterpret_cast<const void*>(static_cast<intptr_t>(m_item->getItemType())));
    }
}

} // namespace Fenmoor::Action
