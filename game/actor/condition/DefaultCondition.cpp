/*
 * Follows the room its owner stands in and runs the script calls the owner has put off. At the end
 * of a turn the due events run before the room check, so a move made by such a script is noticed
 * in the same turn. The check compares the owner's cell with the remembered room and raises the
 * owner's room events, which can come back into this class; a flag keeps them from starting a
 * second check. Arrival and floor changes both forget the room and the announced house, but only a
 * floor change also drops the waiting events.
 */
#include "game/actor/condition/DefaultCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/RecordEvent.h"
#include "game/core/manager/GameData.h"
#include "game/core/manager/GameManager.h"
#include "game/core/settings/GameSetting.h"
#include "game/core/settings/TweetRequest.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/MapRenderer.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/Room.h"

#include <vector>

namespace Fenmoor::Actor::Condition {

namespace {

// On a floor of this type turn events neither fire nor expire.
constexpr int32_t kFloorTypeWithoutTurnEvents = 2;
// The record event of entering a monster house.
constexpr int32_t kRecordEventMonsterHouse = 8;

// Returned by value, so the caller's copy keeps the dungeon alive while it is being used.
std::shared_ptr<Dungeon::CDungeon> currentDungeon() {
    return CGameManager::getInstance()->getDungeon();
}

// The light window of the floor being played (none outside a floor or before the view exists).
Dungeon::CMapRenderer* currentMapView() {
    // This copy ends with the function, so the returned view is valid only as long as the dungeon
    // is held elsewhere.
    const auto dungeon = currentDungeon();
    return dungeon ? dungeon->getMapRenderer() : nullptr;
}

void playBGM(const std::u16string& path) {
    if (IGameData* data = CGameManager::getInstance()->getGameData()) {
        data->playBGM(path, false, 0.0f, 0.0f);
    }
}

} // namespace

// --- saved form ---

void CDefaultCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    // The order of the fields is the stored format: base, flag, events. Reading and writing must
    // go through them alike.
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_inRoomCheck);
    // The events go through a plain list so that a stored count is checked against the bytes
    // left before anything is made from it.
    std::vector<Dungeon::CTurnEvent> events;
    if (serializer.isWriting()) {
        events.reserve(m_turnEvents.size());
        for (const auto& event : m_turnEvents) {
            // The member list holds shared pointers, so the events themselves are copied into the
            // plain list for writing.
            events.push_back(*event);
        }
        serializer.serializeVector(events, true);
    } else {
        serializer.serializeVector(events, true);
        m_turnEvents.clear();
        if (!serializer.hasFailed()) {
            for (Dungeon::CTurnEvent& event : events) {
                m_turnEvents.push_back(std::make_shared<Dungeon::CTurnEvent>(std::move(event)));
            }
        }
    }
    m_room = nullptr;
    m_monsterHouseID = -1;
}

// --- events ---

void CDefaultCondition::onExitTurn() {
    runTurnEvents();
    checkRoom();
}

void CDefaultCondition::onArrival() {
    // Forgetting the room first makes the check see a change even if the pointer is the same. With
    // no previous room, only "onRoomIn" is raised; an actor arriving in a corridor gets neither
    // event.
    m_room = nullptr;
    m_monsterHouseID = -1;
    checkRoom();
}

void CDefaultCondition::onRoomIn() {
    if (isOwnerPlayer()) {
        if (Dungeon::CMapRenderer* view = currentMapView()) {
            // Done before the flag is tested, so the map follows both for events raised by
            // checkRoom() and for those coming from elsewhere.
            view->enterRoom(false, false);
        }
    }
    if (m_inRoomCheck == 0) {
        checkRoom();
    }
}

void CDefaultCondition::onRoomOut() {
    if (isOwnerPlayer()) {
        if (Dungeon::CMapRenderer* view = currentMapView()) {
            view->leaveRoom(false, false);
        }
    }
    if (m_inRoomCheck == 0) {
        checkRoom();
    }
}

void CDefaultCondition::onChangeFloor() {
    // The room belongs to the map being left, so the pointer must not be carried over to the next
    // floor.
    m_room = nullptr;
    m_turnEvents.clear();
    m_monsterHouseID = -1;
}

// --- turn events ---

void CDefaultCondition::addTurnEvent(const std::u16string& script, int32_t delay, const CActor* target) {
    // Actors are stored by unique ID and not by pointer, so a waiting event does not depend on
    // either actor staying in memory. An ID of 0 stands for no actor.
    const uint32_t ownerID = getOwner() != nullptr ? getOwner()->getUniqueID() : 0;
    const uint32_t targetID = target != nullptr ? target->getUniqueID() : 0;
    m_turnEvents.push_back(std::make_shared<Dungeon::CTurnEvent>(ownerID, delay, script, targetID));
}

bool CDefaultCondition::removeTurnEvent(const std::u16string& script, const CActor* target) {
    const size_t before = m_turnEvents.size();
    // Without a target the script name alone decides: two events of one script aimed at different
    // actors both go. With a target, only those carrying its ID do.
    std::erase_if(m_turnEvents, [&](const std::shared_ptr<Dungeon::CTurnEvent>& event) {
        return event->getScript() == script &&
               (target == nullptr || event->getTargetID() == target->getUniqueID());
    });
    return m_turnEvents.size() != before;
}

void CDefaultCondition::runTurnEvents() {
    const auto dungeon = currentDungeon();
    if (dungeon && dungeon->getFloorData().floorType == kFloorTypeWithoutTurnEvents) {
        return;
    }
    // Only the events present now run; one the fired script adds waits for the next turn.
    size_t count = m_turnEvents.size();
    // The count keeps out events added during the loop, and the size test covers a script that
    // shortens the list.
    for (size_t i = 0; i < count && i < m_turnEvents.size();) {
        // The local shared pointer keeps the event alive if its own script removes it from the
        // list.
        const std::shared_ptr<Dungeon::CTurnEvent> event = m_turnEvents[i];
        event->execute();
        // A negative due turn marks an event that has fired or was empty. Removal moves the next
        // event into slot i, so i stays and the count drops: of A, B and C, once A is gone the
        // count is 2 and B is next at index 0.
        if (event->getDueTurn() < 0) {
            m_turnEvents.remove(event.get());
            --count;
        } else {
            ++i;
        }
    }
}

// --- rooms ---

bool CDefaultCondition::wasInShop(const Dungeon::CRoom* previous) const {
    const auto dungeon = currentDungeon();
    const Dungeon::CMap* map = dungeon ? dungeon->getMap().get() : nullptr;
    if (previous == nullptr || map == nullptr) {
        return false;
    }
    // The old room is compared by address only until it is found in the current map. Reading its
    // type any sooner could touch a room that was destroyed along with its map.
    for (uint32_t i = 0; i < map->getRoomCount(); ++i) {
        if (map->getRoom(i) == previous) {
            return previous->m_type == Dungeon::RoomType_Shop;
        }
    }
    return false;
}

void CDefaultCondition::checkRoom() {
    CActor* owner = getOwner();
    if (owner == nullptr) {
        return;
    }
    // Raised before any event goes out, and lowered only after m_room is up to date.
    m_inRoomCheck = 1;
    Dungeon::CRoom* current = owner->getCell() != nullptr ? owner->getCell()->getRoom() : nullptr;
    Dungeon::CRoom* previous = m_room;
    // From room A to room B the owner gets "onRoomOut", then "onRoomIn"; from a corridor into B
    // only "onRoomIn"; from A into a corridor only "onRoomOut". The member still holds the old
    // room while these run.
    if (current != previous) {
        if (current != nullptr) {
            if (previous != nullptr) {
                owner->callEvent("onRoomOut", nullptr);
            }
            enterRoom(*current);
        } else {
            owner->callEvent("onRoomOut", nullptr);
        }
        // Leaving a shop for anything but another shop brings the floor's music back.
        if (isOwnerPlayer() && wasInShop(previous) &&
            (current == nullptr || current->m_type != Dungeon::RoomType_Shop)) {
            if (const auto dungeon = currentDungeon()) {
                // The path is read after enterRoom(), which may have just replaced it: a player
                // stepping from a shop straight into the floor's first monster house gets the
                // house's music here.
                playBGM(dungeon->getFloorData().currentBGMFilePath.str());
            }
        }
    }
    m_room = current;
    m_inRoomCheck = 0;
}

void CDefaultCondition::enterRoom(Dungeon::CRoom& room) {
    CActor* owner = getOwner();
    // Raised for every actor; the music, announcement and record below are for the player alone.
    owner->callEvent("onRoomIn", nullptr);
    if (!isOwnerPlayer()) {
        return;
    }
    const auto dungeon = currentDungeon();
    const bool robber = dungeon && dungeon->getFloorData().isRobber();
    // An ID of -1 means no house has been announced on this floor, so a second house, or a return
    // to the first, passes through without effect.
    if (room.m_type == Dungeon::RoomType_MonsterHouse && m_monsterHouseID <= -1 && room.m_monsterHouse) {
        const Dungeon::CMonsterHouseInfo& house = *room.m_monsterHouse;
        // Set even when the robber state holds back the music, so the announcement still comes
        // just once.
        m_monsterHouseID = house.m_houseID;
        if (dungeon && !robber) {
            // The house's music becomes the floor's for the rest of the floor.
            const std::u16string music = house.getBGMFilePath();
            Dungeon::CFloorData& floor = dungeon->getFloorData();
            // Entering a house whose music is already the floor's does not request the same track
            // again.
            if (music != floor.currentBGMFilePath.view()) {
                floor.currentBGMFilePath.assign(music);
                playBGM(music);
            }
        }
        const std::u16string announcement = house.getHouseName() + kMonsterHouseSuffix;
        if (dungeon && dungeon->getMessageManager()) {
            dungeon->getMessageManager()->addMessage(Dungeon::CMessageManager::kKindLine, announcement);
        }
        // The house ID travels as the pointer's value, not as an address, so a receiver must
        // convert it back and never dereference it.
        reportRecordEvent(kRecordEventMonsterHouse,
                          reinterpret_cast<const void*>(static_cast<intptr_t>(m_monsterHouseID)));
        // Posting is inert here (no network access), but the request is made where a post would
        // be, with the player's settings.
        const CGameSetting& setting = CGameManager::getInstance()->getSetting();
        if (setting.isTweetOnMonsterHouse()) {
            CTweetRequest(setting.getAccessToken(), setting.getAccessSecret())
                .tweet(announcement, setting.isAddHashTag());
        }
    } else if (room.m_type == Dungeon::RoomType_Shop && room.m_shop && dungeon && !robber) {
        // The shop's path is not stored in the floor data, which is what lets checkRoom() bring
        // back the floor's own music when the player leaves.
        playBGM(room.m_shop->getBGMFilePath());
    }
}

} // namespace Fenmoor::Actor::Condition
