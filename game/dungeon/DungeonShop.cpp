#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/RequiredFunction.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/TurnController.h"

#include <memory>

namespace Fenmoor::Dungeon {

namespace {

constexpr uint32_t kRoomScriptCapacity = 131072;

// The text of a script's answer; no text (nil, a number) reads as empty.
std::u16string textAnswer(const CScriptResults& results) {
    return !results.empty() && results[0].getType() == ScriptValueType::String ? results[0].toWString()
                                                                               : std::u16string();
}

bool trueAnswer(const CScriptResults& results) {
    return !results.empty() && results[0].getBoolean();
}

// A controller over the room script with the tables it may use, its main chunk not yet run;
// null when the script cannot be loaded or bound.
std::shared_ptr<CScriptController> loadRoomScript(const std::u16string& scriptPath) {
    auto script = std::make_shared<CScriptController>();
    if (!script->load(scriptPath, kRoomScriptCapacity) || !script->addCommands(ScriptContext::ShopCreation)) {
        return nullptr;
    }
    return script;
}

// Runs the main chunk; each function the room script must define is checked before any is
// called (a missing one is a script error naming the script and the function).
bool runRoomScript(CScriptController& script, std::initializer_list<const char*> required) {
    if (!script.run()) {
        return false;
    }
    for (const char* name : required) {
        if (!hasRequiredFunction(script, name)) {
            return false;
        }
    }
    return true;
}

// The first room of the map that holds a shop, or null.
CRoom* firstShopRoom(const CMap* map) {
    for (uint32_t i = 0; map != nullptr && i < map->getRoomCount(); ++i) {
        CRoom* room = map->getRoom(i);
        if (room != nullptr && room->m_shop != nullptr) {
            return room;
        }
    }
    return nullptr;
}

} // namespace

bool CDungeon::createShop(const std::u16string& scriptPath, CRoom* room) {
    if (room == nullptr || room->m_monsterHouse != nullptr) {
        return false;
    }
    const CMapCell* playerCell = m_pPlayer != nullptr ? m_pPlayer->getCell() : nullptr;
    if (playerCell != nullptr && playerCell->getRoom() == room) {
        return false;
    }
    auto shop = std::make_shared<CShopInfo>();
    const std::shared_ptr<CScriptController> script = loadRoomScript(scriptPath);
    if (!script) {
        return false;
    }
    const uint32_t previousType = room->m_type;
    std::shared_ptr<CShopInfo> previousShop = room->m_shop;
    // The script's set-up sees the room as a shop already (it registers the goods lying in it).
    room->m_shop = shop;
    room->m_type = RoomType_Shop;
    bool kept = runRoomScript(*script, {"getBGMFilePath", "setup"});
    if (kept) {
        shop->setBGMFilePath(textAnswer(script->callWithoutArguments("getBGMFilePath", 1)));
        kept = trueAnswer(script->callWithArgument("setup", 1, CScriptValue(static_cast<void*>(room))));
    }
    if (!kept) {
        room->m_type = previousType;
        room->m_shop = std::move(previousShop);
    }
    return kept;
}

bool CDungeon::createMonsterHouse(const std::u16string& scriptPath, CRoom* room, bool argument) {
    if (room == nullptr) {
        return false;
    }
    auto house = std::make_shared<CMonsterHouseInfo>();
    const std::shared_ptr<CScriptController> script = loadRoomScript(scriptPath);
    if (!script) {
        return false;
    }
    const uint32_t previousType = room->m_type;
    std::shared_ptr<CMonsterHouseInfo> previousHouse = room->m_monsterHouse;
    room->m_monsterHouse = house;
    room->m_type = RoomType_MonsterHouse;
    bool kept = runRoomScript(*script, {"getHouseID", "getHouseName", "getBGMFilePath", "setup"});
    if (kept) {
        const CScriptResults id = script->callWithoutArguments("getHouseID", 1);
        house->m_houseID = id.empty() ? 0 : id[0].getInteger();
        house->setHouseName(textAnswer(script->callWithoutArguments("getHouseName", 1)));
        house->setBGMFilePath(textAnswer(script->callWithoutArguments("getBGMFilePath", 1)));
        kept = trueAnswer(
            script->call("setup", 1, {CScriptValue(static_cast<void*>(room)), CScriptValue(argument)}));
    }
    if (!kept) {
        room->m_type = previousType;
        room->m_monsterHouse = std::move(previousHouse);
    }
    return kept;
}

CRoom* CDungeon::getShopRoom() {
    const std::shared_ptr<CDungeon> dungeon = CGameManager::getInstance()->getDungeon();
    return dungeon ? firstShopRoom(dungeon->getMap().get()) : nullptr;
}

CShopInfo* CDungeon::getShopInfo() {
    const CRoom* room = getShopRoom();
    return room != nullptr ? room->m_shop.get() : nullptr;
}

void CDungeon::clearShop() {
    CRoom* room = firstShopRoom(m_pMap.get());
    if (room == nullptr) {
        return;
    }
    room->m_type = RoomType_Normal;
    room->m_shop->clear();
    room->m_shop.reset();
    if (m_pTurnController) {
        // A copy: the actors' lists are not touched, but the turn order's may be by a caller.
        const Tavrin::System::shared_vector_ptr<Actor::CActor> actors = m_pTurnController->getActorList();
        for (const auto& actor : actors) {
            if (actor) {
                actor->clearShopItems();
            }
        }
    }
}

} // namespace Fenmoor::Dungeon
