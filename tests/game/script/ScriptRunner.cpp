#include "tests/game/script/ScriptRunner.h"

#include "tests/support/FloorKit/FloorDoubles.h"
#include "tests/support/TestPaths.h"
#include "tools/floor-plan/FloorPlan.h"
#include "tools/floor-plan/PlanMap.h"

#include "engine/serialization/Serializer.h"
#include "engine/system/LiveObjects.h"
#include "game/actor/Enemy.h"
#include "game/actor/Player.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/save/SaveFolderRecord.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Room.h"
#include "game/item/Item.h"
#include "game/item/Sign.h"

#include "engine/font/FontRenderer.h"
#include "game/core/manager/GeneralWindow.h"
#include "game/core/script/ScriptContexts.h"
#include "game/core/script/ScriptError.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/item/Sign.h"
#include "game/script/EventCommand.h"
#include "game/script/NonPlayerCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptTableFactory.h"
#include "game/ui/GameSceneSide.h"
#include "game/ui/event/DebugPrintCommand.h"
#include "game/ui/event/EventLayer.h"
#include "game/ui/event/FadeScreenCommand.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Fenmoor::Test {

namespace {

constexpr uint32_t kChunkCapacity = 1u << 20;

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ConformanceHost* hostOf(lua_State* L) {
    return static_cast<ConformanceHost*>(lua_touserdata(L, lua_upvalueindex(1)));
}

ScriptRunResult* resultOf(lua_State* L) {
    return static_cast<ScriptRunResult*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int reportFailure(lua_State* L) {
    resultOf(L)->failures.emplace_back(luaL_optstring(L, 1, "?"), luaL_optstring(L, 2, "?"));
    return 0;
}

// Test.log(): the fakes' call log as an array of lines.
int testLog(lua_State* L) {
    const CallLog& log = hostOf(L)->log;
    lua_createtable(L, static_cast<int>(log.size()), 0);
    for (size_t i = 0; i < log.size(); ++i) {
        lua_pushlstring(L, log[i].data(), log[i].size());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// An array of the lines.
int pushLines(lua_State* L, const std::vector<std::string>& lines) {
    lua_createtable(L, static_cast<int>(lines.size()), 0);
    for (size_t i = 0; i < lines.size(); ++i) {
        lua_pushlstring(L, lines[i].data(), lines[i].size());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Test.messages(): the current dungeon's battle log, "<kind> <text>" per line.
int testMessages(lua_State* L) {
    return pushLines(L, hostOf(L)->messages->lines);
}

// Test.popups(): the floor seam's calls ("popup <unique id> <text>", ...).
int testPopups(lua_State* L) {
    return pushLines(L, hostOf(L)->floorSeam.calls);
}

// Test.clearLog(): empties the call log, the battle log and the floor seam's calls.
int testClearLog(lua_State* L) {
    hostOf(L)->log.clear();
    hostOf(L)->messages->lines.clear();
    hostOf(L)->floorSeam.calls.clear();
    return 0;
}

int testRunRenderQueue(lua_State* L) {
    hostOf(L)->runRenderQueue();
    return 0;
}

int testClearRenderQueue(lua_State* L) {
    hostOf(L)->renderQueue.clear();
    return 0;
}

int testRenderQueueSize(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(hostOf(L)->renderQueue.size()));
    return 1;
}

int testHoldKey(lua_State* L) {
    hostOf(L)->keyboard.hold(static_cast<uint32_t>(luaL_checkinteger(L, 1)), lua_toboolean(L, 2) != 0);
    return 0;
}

int testNextInputFrame(lua_State* L) {
    hostOf(L)->nextInputFrame();
    return 0;
}

// Test.useSceneLayers(): the game's scene side (its layer stack and real windows) for the
// rest of the file, with the host's virtual key as the game's keys. The conformance runner puts
// the defaults back after each file.
int testUseSceneLayers(lua_State* L) {
    CGameManager* game = CGameManager::getInstance();
    game->setSceneSide(std::make_unique<SceneLayer::CGameSceneSide>());
    game->setVirtualKey(
        std::shared_ptr<Tavrin::InputSystem::TvVirtualKey>(std::shared_ptr<void>(), &hostOf(L)->virtualKey));
    return 0;
}

// Test.updateLayers() / Test.clearLayers(): a frame's update of the layer stack, and its clear.
int testUpdateLayers(lua_State*) {
    CGameManager::getInstance()->getSceneSide().updateLayers();
    return 0;
}

int testClearLayers(lua_State*) {
    CGameManager::getInstance()->getSceneSide().clearLayers();
    return 0;
}

// Test.windowMonospace(win): the monospace switch and width of a live GeneralWindow window's
// font renderer (nil for a window without one).
int testWindowMonospace(lua_State* L) {
    const auto* window = static_cast<const IGeneralWindow*>(lua_touserdata(L, 1));
    const auto renderer = window != nullptr ? window->getFontRenderer() : nullptr;
    if (!renderer) {
        return 0;
    }
    lua_pushboolean(L, renderer->isMonospace());
    lua_pushnumber(L, renderer->getMonospaceWidth());
    return 2;
}

// Test.anchoredThreads(): how many threads the globals table keeps alive.
int testAnchoredThreads(lua_State* L) {
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TTHREAD) {
            ++count;
        }
        lua_pop(L, 1);
    }
    lua_pushinteger(L, count);
    return 1;
}

// Test.setSoundStatus(source, status): sets the status of a recording source.
int testSetSoundStatus(lua_State* L) {
    auto* source = static_cast<Tavrin::AudioSystem::ITavrinAudioSource*>(lua_touserdata(L, 1));
    if (auto* recording = dynamic_cast<RecordingAudioSource*>(source)) {
        recording->status = static_cast<int32_t>(luaL_checkinteger(L, 2));
    }
    return 0;
}

int testHandedOver(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(hostOf(L)->handedOver.size()));
    return 1;
}

int testSetShake(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        hostOf(L)->shake.reset();
    } else {
        hostOf(L)->shake = std::array<float, 2>{static_cast<float>(lua_tonumber(L, 1)),
                                                static_cast<float>(lua_tonumber(L, 2))};
    }
    return 0;
}

int testGameVirtualKey(lua_State* L) {
    lua_pushlightuserdata(L, &hostOf(L)->virtualKey);
    return 1;
}

int testReaderHandOuts(lua_State* L) {
    lua_pushinteger(L, hostOf(L)->provider->handedOut);
    return 1;
}

int testSetBusyReaders(lua_State* L) {
    hostOf(L)->provider->busy = static_cast<int>(luaL_checkinteger(L, 1));
    return 0;
}

// Test.setUnlockedRecords(ids...): the record manager's unlock bits become exactly these.
int testSetUnlockedRecords(lua_State* L) {
    Record::UnlockFlags flags{};
    for (int i = 1; i <= lua_gettop(L); ++i) {
        const auto id = static_cast<uint32_t>(luaL_checkinteger(L, i));
        if (id < flags.size() * 8) {
            flags[id / 8] |= static_cast<uint8_t>(1u << (id % 8));
        }
    }
    hostOf(L)->records.setUnlockFlags(flags);
    return 0;
}

// The refusals of the file and kept names on the stack, the record's earlier ones forgotten.
void noteRefusals(lua_State* L, CSaveFolderRecord& record, int count) {
    const auto wide = [](std::string_view text) { return std::u16string(text.begin(), text.end()); };
    record.forgetRefusals();
    for (int i = 1; i + 1 <= count; i += 2) {
        record.noteRefusal(wide(lua_tostring(L, i)), wide(lua_tostring(L, i + 1)));
    }
}

// Test.noteRefusedSave(file, keptAs, ...): a load of a slot refused those save files (ASCII
// names) and keeps each under the name after it, as a refusing load notes them in the game
// data's record of the save folder.
int testNoteRefusedSave(lua_State* L) {
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        luaL_checkstring(L, i);
    }
    IGameData* data = CGameManager::getInstance()->getGameData();
    CSaveFolderRecord* record = data != nullptr ? data->findSaveFolderRecord() : nullptr;
    if (record == nullptr || count % 2 != 0) {
        return luaL_error(L, "Test.noteRefusedSave: pairs of names, with a game data that keeps a record");
    }
    noteRefusals(L, *record, count);
    return 0;
}

// Test.newActor(actorType[, uniqueID]): a fake actor with plain fields, alive until
// Test.deleteActor(a) or the end of the host; unique ids count from 100 unless given.
int testNewActor(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    const auto type = static_cast<int32_t>(luaL_optinteger(L, 1, Actor::CActor::ActorType_Enemy));
    const auto id =
        static_cast<uint32_t>(luaL_optnumber(L, 2, static_cast<lua_Number>(100 + host->objects.size())));
    auto actor = std::make_shared<CFakeActor>(type, id);
    host->objects.push_back(actor);
    lua_pushlightuserdata(L, actor.get());
    return 1;
}

int testDeleteActor(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    const void* actor = lua_touserdata(L, 1);
    std::erase(host->placed,
               static_cast<const Dungeon::CCellObject*>(static_cast<const Actor::CActor*>(actor)));
    std::erase_if(host->objects,
                  [actor](const std::shared_ptr<void>& object) { return object.get() == actor; });
    return 0;
}

// The actor a case made, as the shared pointer that keeps it; empty for anything else.
std::shared_ptr<Actor::CActor> madeActor(ConformanceHost* host, const void* handle) {
    if (!Tavrin::System::TvLiveObjects<Actor::CActor>::isLive(handle)) {
        return nullptr;
    }
    for (const std::shared_ptr<void>& object : host->objects) {
        if (object.get() == handle) {
            return std::shared_ptr<Actor::CActor>(object, static_cast<Actor::CActor*>(object.get()));
        }
    }
    return nullptr;
}

// Test.newFakeItem(itemType[, owner[, shopItemID[, mainSignID]]]): an item (no scripts) of that
// type, alive until the end of the host; appended to the owner's inventory, goods of that shop
// item id and carrying a main sign of that id when they are given.
int testNewFakeItem(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    const auto type = static_cast<int32_t>(luaL_checkinteger(L, 1));
    const auto shopItemID = static_cast<int32_t>(luaL_optinteger(L, 3, -1));
    const bool signed_ = !lua_isnoneornil(L, 4);
    const auto signID = static_cast<uint32_t>(luaL_optinteger(L, 4, 0));
    // Lua errors are raised before any object with a destructor exists.
    if (!lua_isnoneornil(L, 2) && madeActor(host, lua_touserdata(L, 2)) == nullptr) {
        return luaL_error(L, "Test.newFakeItem: the owner is not an actor of this case");
    }
    auto item = std::make_shared<CFakeItem>(static_cast<uint32_t>(100 + host->objects.size()), 1);
    item->setItemType(type);
    item->getItemStatus().setShopItemID(shopItemID);
    if (signed_) {
        const Item::Sign::CSign sign(signID);
        item->setMainSign(&sign, true);
    }
    host->objects.push_back(item);
    if (!lua_isnoneornil(L, 2)) {
        madeActor(host, lua_touserdata(L, 2))->addItem(item);
    }
    lua_pushlightuserdata(L, static_cast<Item::CItem*>(item.get()));
    return 1;
}

// Test.newPlayer(withLayer): a player actor (no scripts), with the recording input layer when
// asked for.
int testNewPlayer(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    auto player = std::make_shared<Actor::CPlayer>();
    if (lua_toboolean(L, 1)) {
        player->setPlayerLayer(&host->playerLayer);
    }
    host->objects.push_back(player);
    lua_pushlightuserdata(L, static_cast<Actor::CActor*>(player.get()));
    return 1;
}

// Test.newScriptedActor(directory[, actorType]): an enemy (or a player, type 1) set up from
// the directory's "setup.lua" and "actor.lua" in the test data; nil when the set-up fails.
int testNewScriptedActor(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    const std::string directory = luaL_checkstring(L, 1);
    std::shared_ptr<Actor::CActor> actor;
    if (luaL_optinteger(L, 2, Actor::CActor::ActorType_Enemy) == Actor::CActor::ActorType_Player) {
        actor = std::make_shared<Actor::CPlayer>();
    } else {
        actor = std::make_shared<Actor::CEnemy>();
    }
    if (!actor->setup(std::u16string(directory.begin(), directory.end()))) {
        lua_pushnil(L);
        return 1;
    }
    host->objects.push_back(actor);
    lua_pushlightuserdata(L, actor.get());
    return 1;
}

// Test.setPlayer(actor or nil): the game data's player.
int testSetPlayer(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    if (host->gameData != nullptr) {
        host->gameData->player = madeActor(host, lua_touserdata(L, 1));
    }
    return 0;
}

// Test.setCondition(actor, type, active): a fake actor's condition of that type.
int testSetCondition(lua_State* L) {
    std::shared_ptr<Actor::CActor> actor = madeActor(hostOf(L), lua_touserdata(L, 1));
    auto* fake = dynamic_cast<CFakeActor*>(actor.get());
    if (fake == nullptr) {
        return luaL_error(L, "Test.setCondition: not a fake actor");
    }
    const auto type = static_cast<int32_t>(luaL_checkinteger(L, 2));
    if (lua_toboolean(L, 3)) {
        fake->conditions.insert(type);
    } else {
        fake->conditions.erase(type);
    }
    return 0;
}

// Test.newItem(itemID): an item of the demo definitions (its set-up script run), alive until
// Test.freeItem(item) or the end of the host; nil for an ID without a definition.
int testNewItem(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    std::shared_ptr<Item::CItem> item =
        host->itemFactory ? host->itemFactory->createItem(static_cast<uint32_t>(luaL_checkinteger(L, 1)))
                          : nullptr;
    if (!item) {
        lua_pushnil(L);
        return 1;
    }
    host->objects.push_back(item);
    lua_pushlightuserdata(L, item.get());
    return 1;
}

// Test.useGameData(): the game manager's game data becomes a real one in its new-game state
// (its player the demo game's), for the Game.Data file; the fake one is gone for the rest of
// the file.
int testUseGameData(lua_State* L) {
    bool hasPlayer = false;
    {
        auto data = std::make_unique<CGameDataManager>();
        CGameDataManager& installed = *data;
        hostOf(L)->gameData = nullptr;
        CGameManager::getInstance()->setGameData(std::move(data));
        installed.reset();
        hasPlayer = installed.getPlayerObject() != nullptr;
    }
    if (!hasPlayer) {
        return luaL_error(L, "Test.useGameData: the demo player did not set up");
    }
    return 0;
}

// Test.newSerializer(writing): an empty serializer in that mode, handed out as the save code
// hands one to an actor's script (a live serializer), until Test.freeSerializer(s) or the end of
// the host. Test.rewind(s) turns it to reading from the start; Test.serializerState(s) gives its
// size and whether a read failed.
int testNewSerializer(lua_State* L) {
    const bool writing = lua_toboolean(L, 1) != 0;
    std::shared_ptr<Tavrin::Serialization::TvSerializer> serializer(
        new Tavrin::Serialization::TvSerializer(), [](Tavrin::Serialization::TvSerializer* s) {
            Tavrin::System::TvLiveObjects<Tavrin::Serialization::TvSerializer>::remove(s);
            delete s;
        });
    serializer->setMode(writing);
    Tavrin::System::TvLiveObjects<Tavrin::Serialization::TvSerializer>::add(serializer.get());
    hostOf(L)->objects.push_back(serializer);
    lua_pushlightuserdata(L, serializer.get());
    return 1;
}

int testFreeSerializer(lua_State* L) {
    void* handle = lua_touserdata(L, 1);
    auto& objects = hostOf(L)->objects;
    objects.erase(
        std::remove_if(objects.begin(), objects.end(),
                       [handle](const std::shared_ptr<void>& object) { return object.get() == handle; }),
        objects.end());
    return 0;
}

Tavrin::Serialization::TvSerializer* serializerOf(lua_State* L) {
    auto* serializer = static_cast<Tavrin::Serialization::TvSerializer*>(lua_touserdata(L, 1));
    if (!Tavrin::System::TvLiveObjects<Tavrin::Serialization::TvSerializer>::isLive(serializer)) {
        luaL_error(L, "not a serializer of Test.newSerializer");
    }
    return serializer;
}

int testRewind(lua_State* L) {
    serializerOf(L)->setMode(false);
    return 0;
}

int testSerializerState(lua_State* L) {
    const Tavrin::Serialization::TvSerializer* serializer = serializerOf(L);
    lua_pushinteger(L, static_cast<lua_Integer>(serializer->size()));
    lua_pushboolean(L, serializer->hasFailed() ? 1 : 0);
    return 2;
}

// Test.setIdentification(itemID, unidentified, unidentifiedName, temporaryName): the game data's
// identification entry of the ID.
int testSetIdentification(lua_State* L) {
    ConformanceGameData* data = hostOf(L)->gameData;
    if (data == nullptr) {
        return luaL_error(L, "no game data");
    }
    const auto id = static_cast<uint32_t>(luaL_checkinteger(L, 1));
    Item::CUnidentifiedItemInfo& info = data->unidentified[id];
    info.setItemID(static_cast<int32_t>(id));
    info.setUnidentified(lua_toboolean(L, 2) != 0);
    std::u16string name;
    ScriptArgs::text(L, 3, name);
    info.setUnidentifiedName(name);
    ScriptArgs::text(L, 4, name);
    info.setTemporaryName(name);
    return 0;
}

// Test.setShopPrice(shopItemID, price): what the floor's shop asks for those goods. The floor
// gets a shop room (over no cell) when it has none yet.
int testSetShopPrice(lua_State* L) {
    const auto shopItemID = static_cast<int32_t>(luaL_checkinteger(L, 1));
    const auto price = static_cast<int32_t>(luaL_checkinteger(L, 2));
    const std::shared_ptr<Dungeon::CDungeon>& dungeon = hostOf(L)->dungeon;
    if (dungeon == nullptr || dungeon->getMap() == nullptr) {
        return luaL_error(L, "Test.setShopPrice needs a floor");
    }
    if (Dungeon::CDungeon::getShopInfo() == nullptr) {
        Dungeon::CRoom room;
        room.m_type = Dungeon::RoomType_Shop;
        room.m_shop = std::make_shared<Dungeon::CShopInfo>();
        dungeon->getMap()->addRoom(room);
    }
    Dungeon::CDungeon::getShopInfo()->getGoods().push_back({shopItemID, -1, -1, price});
    return 0;
}

// Test.freeSign(sign), Test.freeItem(item): frees an object a Test function made.
int testFreeSign(lua_State* L) {
    const void* sign = lua_touserdata(L, 1);
    std::erase_if(hostOf(L)->objects,
                  [sign](const std::shared_ptr<void>& object) { return object.get() == sign; });
    return 0;
}

// Test.newSign(signID): a sign that ran no set-up script, alive until Test.freeSign(sign) or the
// end of the host.
int testNewSign(lua_State* L) {
    auto sign = std::make_shared<Item::Sign::CSign>(static_cast<uint32_t>(luaL_checkinteger(L, 1)));
    hostOf(L)->objects.push_back(sign);
    lua_pushlightuserdata(L, sign.get());
    return 1;
}

// Test.setDungeon(present): a new current dungeon with an empty map, or none.
int testSetDungeon(lua_State* L) {
    if (lua_toboolean(L, 1)) {
        hostOf(L)->newDungeon();
    } else {
        hostOf(L)->dropDungeon();
    }
    return 0;
}

// Test.miniMapOffset(): the offset the floor's scripts gave the minimap (x, y); nothing without a
// current dungeon.
int testMiniMapOffset(lua_State* L) {
    const ConformanceHost* host = hostOf(L);
    if (host->dungeon == nullptr) {
        return 0;
    }
    lua_pushnumber(L, host->dungeon->getFloorData().miniMapOffsetX);
    lua_pushnumber(L, host->dungeon->getFloorData().miniMapOffsetY);
    return 2;
}

// Test.setFloor(rows): a new current dungeon on the map of the plan rows (the floor kit's
// notation: '.' floor, '#' wall, 'o' room floor, ...).
int testSetFloor(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    std::vector<std::string> rows;
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, 1)); ++i) {
        lua_rawgeti(L, 1, i);
        rows.emplace_back(luaL_checkstring(L, -1));
        lua_pop(L, 1);
    }
    Tools::FloorPlan::CFloorPlan plan;
    std::string error;
    auto map = std::make_shared<Dungeon::CMap>();
    if (!plan.parse(rows, error) || !Tools::FloorPlan::buildMap(plan, CFloorKit::kCellSize, *map)) {
        return luaL_error(L, "Test.setFloor: bad plan: %s", error.c_str());
    }
    hostOf(L)->newDungeon(std::move(map));
    return 0;
}

// Test.newLandform(landformID): a landform with that id.
int testNewLandform(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    auto landform = std::make_shared<CFakeLandform>(static_cast<uint32_t>(100 + host->objects.size()));
    landform->setLandformID(static_cast<int32_t>(luaL_optinteger(L, 1, -1)));
    host->objects.push_back(landform);
    lua_pushlightuserdata(L, static_cast<Dungeon::CLandform*>(landform.get()));
    return 1;
}

// Test.newScriptedLandform(directory): a landform set up from the entries' scripts of the
// directory; nil when its set-up fails.
int testNewScriptedLandform(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    const std::string directory = luaL_checkstring(L, 1);
    auto landform = std::make_shared<Dungeon::CLandform>();
    if (!landform->setup(std::u16string(directory.begin(), directory.end()))) {
        lua_pushnil(L);
        return 1;
    }
    host->objects.push_back(landform);
    lua_pushlightuserdata(L, landform.get());
    return 1;
}

// Test.putOnCell(object, x, y): puts an actor or landform a case made on the current map's cell
// (forced); an actor's path search is bound to the map as the turn order binds it.
int testPutOnCell(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    void* handle = lua_touserdata(L, 1);
    Dungeon::CCellObject* object = nullptr;
    Actor::CActor* actor = nullptr;
    if (Tavrin::System::TvLiveObjects<Actor::CActor>::isLive(handle)) {
        actor = static_cast<Actor::CActor*>(handle);
        object = actor;
    } else if (Tavrin::System::TvLiveObjects<Dungeon::CLandform>::isLive(handle)) {
        object = static_cast<Dungeon::CLandform*>(handle);
    }
    const Dungeon::CPoint point{static_cast<int32_t>(luaL_checkinteger(L, 2)),
                                static_cast<int32_t>(luaL_checkinteger(L, 3))};
    if (object == nullptr || host->dungeon == nullptr || !host->dungeon->forcePutCellObject(object, point)) {
        return luaL_error(L, "Test.putOnCell: cannot put the object on %d, %d", point.x, point.y);
    }
    host->placed.push_back(object);
    if (actor != nullptr) {
        actor->getPathFinder().attach(actor->getMovableCellTable(), &host->dungeon->getMap()->getPathGrid());
        actor->getPathFinder().setMover(actor);
    }
    return 0;
}

// Test.putItemOnFloor(item, x, y): an item a case made becomes a floor item of the current
// dungeon, lying on that cell.
int testPutItemOnFloor(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    void* handle = lua_touserdata(L, 1);
    const Dungeon::CPoint point{static_cast<int32_t>(luaL_checkinteger(L, 2)),
                                static_cast<int32_t>(luaL_checkinteger(L, 3))};
    // Lua errors are raised before any object with a destructor exists.
    const auto made =
        std::find_if(host->objects.begin(), host->objects.end(),
                     [handle](const std::shared_ptr<void>& object) { return object.get() == handle; });
    if (made == host->objects.end() || !Tavrin::System::TvLiveObjects<Item::CItem>::isLive(handle) ||
        host->dungeon == nullptr ||
        !host->dungeon->forcePutCellObject(static_cast<Item::CItem*>(handle), point)) {
        return luaL_error(L, "Test.putItemOnFloor: cannot put the item on %d, %d", point.x, point.y);
    }
    host->dungeon->getFloorItems().push_back(std::static_pointer_cast<Item::CItem>(*made));
    return 0;
}

// Test.addTurnActor(actor): an actor a case made joins the current dungeon's turn order.
int testAddTurnActor(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    if (host->dungeon == nullptr ||
        !host->dungeon->addTurnActor(madeActor(host, lua_touserdata(L, 1)), false)) {
        return luaL_error(L, "Test.addTurnActor: no dungeon or no actor of this case");
    }
    return 0;
}

// Test.setDungeonPlayer(actor): the current dungeon's player.
int testSetDungeonPlayer(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    if (host->dungeon != nullptr) {
        host->dungeon->setPlayer(madeActor(host, lua_touserdata(L, 1)).get());
    }
    return 0;
}

// Test.scriptFloorDraws(values...): the raw values the floor's next draws give (a value v makes
// a draw of 0 .. n - 1 give v mod n); 0 after them.
int testScriptFloorDraws(lua_State* L) {
    std::vector<uint32_t> values;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        values.push_back(static_cast<uint32_t>(luaL_checkinteger(L, i)));
    }
    hostOf(L)->floorRandom.script(std::move(values));
    return 0;
}

// Test.floorDrawCount(): the floor's draws since the last scriptFloorDraws.
int testFloorDrawCount(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(hostOf(L)->floorRandom.drawCount()));
    return 1;
}

// Test.placeObject(x, y, kind): puts an object of that kind ("actor", "item") on the current
// map's cell.
int testPlaceObject(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    const Dungeon::CPoint point{static_cast<int32_t>(luaL_checkinteger(L, 1)),
                                static_cast<int32_t>(luaL_checkinteger(L, 2))};
    const bool actor = std::strcmp(luaL_checkstring(L, 3), "actor") == 0;
    Dungeon::CMapCell* cell = host->dungeon ? host->dungeon->getMap()->getCell(point) : nullptr;
    if (cell == nullptr) {
        return luaL_error(L, "no map cell at %d, %d", point.x, point.y);
    }
    host->cellObjects.push_back(std::make_unique<StubCellObject>(actor ? Dungeon::CellObjectType_Actor
                                                                       : Dungeon::CellObjectType_Item));
    cell->addCellObject(host->cellObjects.back().get());
    return 0;
}

// The hand-over blocks as tables of their fields (texts as UTF-8): Test.resultSetting() the
// result block, Test.sceneSettings() the dungeon, adventure, movie and world-map blocks.
void setTextField(lua_State* L, const char* key, std::u16string_view text) {
    ScriptArgs::pushText(L, text);
    lua_setfield(L, -2, key);
}

void setNumberField(lua_State* L, const char* key, lua_Number value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

CSettingDataManager* installedSettingData(lua_State* L) {
    auto* data = dynamic_cast<CSettingDataManager*>(CGameManager::getInstance()->getSettingData());
    if (data == nullptr) {
        luaL_error(L, "no setting data is installed");
    }
    return data;
}

int testResultSetting(lua_State* L) {
    const CResultSetting& result = installedSettingData(L)->getResultSetting();
    lua_newtable(L);
    setTextField(L, "damageSourceName", result.damageSourceName.view());
    setTextField(L, "damageName", result.damageName.view());
    setNumberField(L, "lastFloorNumber", result.lastFloorNumber);
    setTextField(L, "lastFloorName", result.lastFloorName.view());
    setTextField(L, "cause", result.cause.view());
    setTextField(L, "background", result.background.view());
    setTextField(L, "fullText", result.fullText.view());
    setNumberField(L, "returned", result.returned);
    setNumberField(L, "retired", result.retired);
    setNumberField(L, "cleared", result.cleared);
    setNumberField(L, "dead", result.dead);
    setNumberField(L, "clearBonus", result.clearBonus);
    setNumberField(L, "drawScreenShot", result.drawScreenShot);
    setNumberField(L, "nextScene", result.nextScene);
    return 1;
}

int testSceneSettings(lua_State* L) {
    CSettingDataManager* data = installedSettingData(L);
    lua_newtable(L);
    setTextField(L, "dungeonScriptPath", data->getDungeonSetting().dungeonScriptPath.view());
    setTextField(L, "advScript", data->getADVSetting().scriptFilePath.view());
    setNumberField(L, "advNext", data->getADVSetting().nextScene);
    setTextField(L, "movie", data->getMovieSetting().movieFilePath.view());
    setNumberField(L, "movieNext", data->getMovieSetting().nextScene);
    setNumberField(L, "bootMode", data->getWorldMapSetting().bootMode);
    return 1;
}

// The current dungeon's event layer when it is one that lives; null otherwise.
Event::CEventLayer* currentEventLayer(ConformanceHost* host) {
    ISceneLayer* layer = host->dungeon != nullptr ? host->dungeon->getEventLayer() : nullptr;
    return Tavrin::System::TvLiveObjects<ISceneLayer>::isLive(layer)
               ? dynamic_cast<Event::CEventLayer*>(layer)
               : nullptr;
}

// Test.useEventLayer(): the current dungeon gets a new event layer of the scenes' side, kept
// until Test.dropEventLayer() or the end of the host.
int testUseEventLayer(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    std::shared_ptr<ISceneLayer> layer = SceneLayer::CGameSceneSide().createEventLayer();
    auto* events = dynamic_cast<Event::CEventLayer*>(layer.get());
    if (events == nullptr || !events->setup()) {
        return luaL_error(L, "no event layer");
    }
    host->dungeon->setEventLayer(layer.get());
    host->objects.push_back(std::move(layer));
    return 0;
}

// Test.dropEventLayer(): frees the layer as the stack does at a floor change; the dungeon keeps
// its pointer.
int testDropEventLayer(lua_State* L) {
    ConformanceHost* host = hostOf(L);
    const void* layer = currentEventLayer(host);
    std::erase_if(host->objects,
                  [layer](const std::shared_ptr<void>& object) { return object.get() == layer; });
    return 0;
}

// Test.updateEvents(): one frame of the event layer. Test.eventCount(): its events.
int testUpdateEvents(lua_State* L) {
    if (Event::CEventLayer* layer = currentEventLayer(hostOf(L))) {
        layer->update();
    }
    return 0;
}

int testEventCount(lua_State* L) {
    const Event::CEventLayer* layer = currentEventLayer(hostOf(L));
    lua_pushinteger(L, layer != nullptr ? static_cast<lua_Integer>(layer->getEvents().size()) : -1);
    return 1;
}

// The live command behind a command table's `_command`; null otherwise.
Event::IEventCommandLink* commandOf(lua_State* L) {
    void* handle = lua_touserdata(L, 1);
    return Tavrin::System::TvLiveObjects<Event::IEventCommandLink>::isLive(handle)
               ? static_cast<Event::IEventCommandLink*>(handle)
               : nullptr;
}

// Test.debugMessage(command): a DebugPrint command's message.
int testDebugMessage(lua_State* L) {
    const auto* command = dynamic_cast<Event::Command::CDebugPrintCommand*>(commandOf(L));
    if (command == nullptr) {
        return 0;
    }
    ScriptArgs::pushText(L, command->getMessage());
    return 1;
}

// Test.fadeOf(command): the fade a FadeScreen command holds, as a table (type, time, delay,
// active, peak, r, g, b); nil when it holds none.
int testFadeOf(lua_State* L) {
    const auto* command = dynamic_cast<Event::Command::CFadeScreenCommand*>(commandOf(L));
    const Tavrin::Graphics::TvFadeScreenEffect* fade = command != nullptr ? command->getEffect() : nullptr;
    if (fade == nullptr) {
        return 0;
    }
    lua_newtable(L);
    setNumberField(L, "type", fade->getFadeType());
    setNumberField(L, "time", fade->getFadeTime());
    setNumberField(L, "delay", fade->getDelayTime());
    lua_pushboolean(L, fade->isActive());
    lua_setfield(L, -2, "active");
    setNumberField(L, "peak", fade->getPeakAlpha());
    const Tavrin::Graphics::TvColor color = fade->getColor();
    setNumberField(L, "r", color.r);
    setNumberField(L, "g", color.g);
    setNumberField(L, "b", color.b);
    return 1;
}

const luaL_Reg kTestFunctions[] = {
    {"resultSetting", testResultSetting},
    {"sceneSettings", testSceneSettings},
    {"log", testLog},
    {"messages", testMessages},
    {"popups", testPopups},
    {"clearLog", testClearLog},
    {"runRenderQueue", testRunRenderQueue},
    {"clearRenderQueue", testClearRenderQueue},
    {"renderQueueSize", testRenderQueueSize},
    {"holdKey", testHoldKey},
    {"nextInputFrame", testNextInputFrame},
    {"anchoredThreads", testAnchoredThreads},
    {"windowMonospace", testWindowMonospace},
    {"useSceneLayers", testUseSceneLayers},
    {"updateLayers", testUpdateLayers},
    {"clearLayers", testClearLayers},
    {"setSoundStatus", testSetSoundStatus},
    {"handedOver", testHandedOver},
    {"setShake", testSetShake},
    {"gameVirtualKey", testGameVirtualKey},
    {"readerHandOuts", testReaderHandOuts},
    {"setBusyReaders", testSetBusyReaders},
    {"setUnlockedRecords", testSetUnlockedRecords},
    {"noteRefusedSave", testNoteRefusedSave},
    {"newActor", testNewActor},
    {"newFakeItem", testNewFakeItem},
    {"deleteActor", testDeleteActor},
    {"newPlayer", testNewPlayer},
    {"newScriptedActor", testNewScriptedActor},
    {"setPlayer", testSetPlayer},
    {"setCondition", testSetCondition},
    {"newSign", testNewSign},
    {"freeSign", testFreeSign},
    {"newItem", testNewItem},
    {"freeItem", testFreeSign},
    {"setIdentification", testSetIdentification},
    {"setShopPrice", testSetShopPrice},
    {"setDungeon", testSetDungeon},
    {"setFloor", testSetFloor},
    {"miniMapOffset", testMiniMapOffset},
    {"newLandform", testNewLandform},
    {"newScriptedLandform", testNewScriptedLandform},
    {"putOnCell", testPutOnCell},
    {"setDungeonPlayer", testSetDungeonPlayer},
    {"putItemOnFloor", testPutItemOnFloor},
    {"addTurnActor", testAddTurnActor},
    {"scriptFloorDraws", testScriptFloorDraws},
    {"floorDrawCount", testFloorDrawCount},
    {"placeObject", testPlaceObject},
    {"useGameData", testUseGameData},
    {"newSerializer", testNewSerializer},
    {"freeSerializer", testFreeSerializer},
    {"rewind", testRewind},
    {"serializerState", testSerializerState},
    {"useEventLayer", testUseEventLayer},
    {"dropEventLayer", testDropEventLayer},
    {"updateEvents", testUpdateEvents},
    {"eventCount", testEventCount},
    {"debugMessage", testDebugMessage},
    {"fadeOf", testFadeOf},
    {nullptr, nullptr},
};

void registerTestTable(lua_State* L, ConformanceHost* host) {
    lua_newtable(L);
    for (const luaL_Reg* entry = kTestFunctions; entry->name != nullptr; ++entry) {
        lua_pushlightuserdata(L, host);
        lua_pushcclosure(L, entry->func, 1);
        lua_setfield(L, -2, entry->name);
    }
    lua_setglobal(L, "Test");
}

bool runChunk(lua_State* L, const std::string& source, const std::string& name) {
    if (luaL_loadbuffer(L, source.data(), source.size(), ("@" + name).c_str()) != 0) {
        reportScriptError({lua_tostring(L, -1), ""});
        lua_pop(L, 1);
        return false;
    }
    return protectedCall(L, 0, 0) == 0;
}

} // namespace

std::filesystem::path conformanceFolder() {
    return std::filesystem::path(TAVRIN_SOURCE_DIR) / "tests" / "game" / "script" / "lua";
}

ScriptRunner::ScriptRunner(std::shared_ptr<ConformanceHost> host) : m_host(std::move(host)) {
    installScriptBindings();
}

std::unique_ptr<CScriptController> ScriptRunner::makeState(const std::string& source,
                                                           const std::string& name) {
    auto controller = std::make_unique<CScriptController>(m_host->provider);
    const std::string empty;
    if (!controller->createState(reinterpret_cast<const uint8_t*>(empty.data()), 0, kChunkCapacity)) {
        return nullptr;
    }
    for (int id = 0; id <= static_cast<int>(ScriptTableId::Sign); ++id) {
        const auto table = static_cast<ScriptTableId>(id);
        if (table == ScriptTableId::Lua) {
            continue;
        }
        if (auto command = createScriptCommand(table)) {
            if (!controller->addCommand(std::move(command))) {
                return nullptr;
            }
        }
    }
    // The two tables that no context of the game adds, for their own conformance file.
    if (!controller->addCommand(std::make_shared<ScriptCommand::CEventCommand>()) ||
        !controller->addCommand(std::make_shared<ScriptCommand::CNonPlayerCommand>(nullptr))) {
        return nullptr;
    }
    lua_State* L = controller->getLuaState();
    registerTestTable(L, m_host.get());
    if (!runChunk(L, readFile(conformanceFolder() / "lib" / "check.lua"), "check.lua") ||
        !runChunk(L, source, name)) {
        return controller;
    }
    return controller;
}

ScriptRunResult ScriptRunner::runSource(const std::string& source, const std::string& name) {
    ScriptRunResult result;
    CScopedScriptErrorHandler recorder([&result](const ScriptError& error) {
        result.errors.push_back(error.message + "\n" + error.traceback);
    });
    std::unique_ptr<CScriptController> controller = makeState(source, name);
    if (!controller || !controller->hasState()) {
        result.errors.push_back("no script state");
        return result;
    }
    lua_State* L = controller->getLuaState();
    lua_pushlightuserdata(L, &result);
    lua_pushcclosure(L, reportFailure, 1);
    lua_setglobal(L, "__report_failure");
    lua_getglobal(L, "run_cases");
    if (protectedCall(L, 0, 1) == 0) {
        result.caseCount = static_cast<int>(lua_tointeger(L, -1));
    }
    lua_pop(L, 1);
    return result;
}

ScriptRunResult ScriptRunner::runFile(const std::filesystem::path& file) {
    return runSource(readFile(file), file.filename().string());
}

} // namespace Fenmoor::Test
