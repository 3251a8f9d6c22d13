/*
 * Builds a small floor in memory and records what the game asks of it. The constructor turns the
 * plan into a map, hangs it with the recording parts on a dungeon, and installs that dungeon, the
 * scene side, the script provider and the random generator where game code looks them up; the
 * destructor takes them out again. The placing methods make doubles that take their ids from one
 * counter, register them with the dungeon and then put them on a cell. Scripts are found through a
 * map keyed by normalised names, which the provider shares with its readers.
 */
#include "tests/support/FloorKit/FloorKit.h"

#include "game/core/manager/GameManager.h"
#include "game/dungeon/TurnController.h"
#include "game/item/DamageRecords.h"
#include "tests/support/MemoryReaderBase.h"
#include "tests/support/ScriptedRandom.h"
#include "tools/floor-plan/FloorPlan.h"
#include "tools/floor-plan/PlanMap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Fenmoor::Test {

using Dungeon::CPoint;

// --- recording floor seam ---

void CRecordingFloorSeam::addPopupText(uint32_t actorUniqueID, const std::u16string& text) {
    std::string narrow;
    for (const char16_t unit : text) {
        narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    calls.push_back("popup " + std::to_string(actorUniqueID) + " " + narrow);
}

// --- recording action requests ---

void CRecordingActionRequests::pushScripting(const std::u16string& script, Actor::CActor* owner,
                                             Dungeon::CCellObject* target) {
    // A null target adds nothing to the line, while a null owner still shows as "-":
    // "pushScripting S.lua A1" against "pushScripting S.lua A1 A2".
    calls.push_back("pushScripting " + toLogText(script) + " " + logName(owner) +
                    (target != nullptr ? " " + logName(target) : std::string()));
}

std::shared_ptr<Action::CAction> CRecordingActionRequests::startDriven(const std::u16string& script,
                                                                       Actor::CActor* owner) {
    calls.push_back("startDriven " + toLogText(script) + " " + logName(owner));
    auto action = std::make_shared<CRecordingDrivenAction>();
    // Loaded and started here, so `loads` and `starts` are already 1 when the caller gets the
    // action. The caller and `driven` share the same object, which lets a test read its counts
    // later.
    action->load();
    action->startAction();
    driven.push_back(action);
    return action;
}

void CRecordingActionRequests::pushDamage(Actor::CActor* owner, const CDamageResult& result) {
    calls.push_back("pushDamage " + logName(owner) + (result.hit ? " hit " : " miss ") +
                    toLogNumber(result.amount));
}

void CRecordingActionRequests::pushEnemyLevelUp(Actor::CActor* actor, int32_t grade, bool flag) {
    calls.push_back("pushEnemyLevelUp " + logName(actor) + " " + std::to_string(grade) +
                    (flag ? " 1" : " 0"));
}

void CRecordingActionRequests::pushItem(Actor::CActor* owner, Item::CItem* item) {
    calls.push_back("pushItem " + logName(owner) + " " + logName(item));
}

// A null holder is logged as "holder -", so the line keeps its shape.
void CRecordingActionRequests::pushUseItem(Actor::CActor* owner, Item::CItem* holder, Item::CItem* item) {
    calls.push_back("pushUseItem " + logName(owner) + " holder " + logName(holder) + " item " +
                    logName(item));
}

void CRecordingActionRequests::pushPushItem(Actor::CActor* owner, Item::CItem* holder, Item::CItem* item,
                                            bool flag1, bool flag2) {
    calls.push_back("pushPushItem " + logName(owner) + " holder " + logName(holder) + " item " +
                    logName(item) + (flag1 ? " 1" : " 0") + (flag2 ? " 1" : " 0"));
}

void CRecordingActionRequests::pushThrowItem(Actor::CActor* owner, Item::CItem* item, bool flag,
                                             int32_t direction) {
    calls.push_back("pushThrowItem " + logName(owner) + " " + logName(item) + (flag ? " 1 " : " 0 ") +
                    std::to_string(direction));
}

// --- scripts from memory ---

namespace {

using Entries = std::map<std::u16string, std::vector<uint8_t>>;

// Holds a share of the provider's map and not a copy: a reader can outlive the provider, and an
// open finds entries that were added after the reader was made.
class CMemoryScriptReader final : public Tavrin::Test::MemoryReaderBase {
public:
    explicit CMemoryScriptReader(std::shared_ptr<const Entries> entries) : m_entries(std::move(entries)) {}

    bool open(const std::u16string& name) override {
        // The name must be normalised just as it was when stored, or the lookup misses. A missing
        // entry is passed on as a null pointer.
        const auto found = m_entries->find(CMemoryScripts::normalise(name));
        return openBytes(name, found == m_entries->end() ? nullptr : &found->second);
    }

private:
    std::shared_ptr<const Entries> m_entries;
};

} // namespace

// The one key form for storing and looking up: u"Data/S.LUA" becomes u"data\\s.lua". Only ASCII
// letters are lowered; other units stay as they are.
std::u16string CMemoryScripts::normalise(std::u16string name) {
    for (char16_t& unit : name) {
        if (unit == u'/') {
            unit = u'\\';
        } else if (unit >= u'A' && unit <= u'Z') {
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        }
    }
    return name;
}

// add(u"S.lua", ...) is stored under u"s.lua.lcd", so hasEntry finds it by the name with the
// suffix and not by u"S.lua". Adding the same name again replaces the source.
void CMemoryScripts::add(const std::u16string& name, const std::string& source) {
    // Stored as the packer stores a Lua source: its name with ".lcd" appended.
    (*m_entries)[normalise(name + u".lcd")] = std::vector<uint8_t>(source.begin(), source.end());
}

void CMemoryScripts::addFile(const std::u16string& name, std::vector<uint8_t> bytes) {
    (*m_entries)[normalise(name)] = std::move(bytes);
}

std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> CMemoryScripts::getStreamReader() {
    return std::make_shared<CMemoryScriptReader>(m_entries);
}

bool CMemoryScripts::hasEntry(const std::u16string& name) {
    return m_entries->count(normalise(name)) != 0;
}

// --- the kit ---

CFloorKit::CFloorKit(const std::vector<std::string>& plan, const std::vector<CRoomPlan>& rooms,
                     uint32_t cellSize)
    : m_map(std::make_shared<Dungeon::CMap>()), m_dungeon(std::make_shared<Dungeon::CDungeon>()),
      m_messages(std::make_shared<CRecordingMessageManager>()),
      m_actions(std::make_shared<CRecordingActionManager>()), m_scripts(std::make_shared<CMemoryScripts>()) {
    Tools::FloorPlan::CFloorPlan parsed;
    std::string error;
    // The map is built only from a plan that parsed. A throw here leaves nothing to undo, which
    // matters because the destructor does not run for a half-built kit: nothing has been installed
    // in the game manager yet.
    if (!parsed.parse(plan, error) || !Tools::FloorPlan::buildMap(parsed, cellSize, *m_map)) {
        throw std::invalid_argument("floor kit: bad plan: " + error);
    }
    // The plan's own rooms stay only when it has some and the caller lists none. Listed rooms
    // replace them, and without either the room list is emptied.
    if (parsed.getRooms().empty() || !rooms.empty()) {
        m_map->clearRoom();
    }
    for (const CRoomPlan& plannedRoom : rooms) {
        Dungeon::CRoom room;
        room.m_type = plannedRoom.type;
        room.m_left = plannedRoom.left;
        room.m_top = plannedRoom.top;
        room.m_right = plannedRoom.right;
        room.m_bottom = plannedRoom.bottom;
        room.m_gates = plannedRoom.gates;
        m_map->addRoom(room);
    }
    // Runs after the last addRoom, so it works on the complete room list.
    m_map->rebuildRooms();
    m_dungeon->setMap(m_map);
    m_dungeon->setTurnController(std::make_shared<Dungeon::CTurnController>());
    m_dungeon->setMessageManager(m_messages);
    m_dungeon->setActionManager(m_actions);
    // The seam is a member of the kit and the dungeon gets only its address, so the destructor has
    // to unhook it.
    m_dungeon->setFloorSeam(&m_seam);
    CGameManager::getInstance()->setDungeon(m_dungeon);
    auto sceneSide = std::make_unique<CRecordingSceneSide>();
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The game
    // manager owns the object from then on; the kit only looks at it.
    m_sceneSide = sceneSide.get();
    CGameManager::getInstance()->setSceneSide(std::move(sceneSide));
    m_dungeon->setEffectManager(m_sceneSide->createEffectList());
    // The provider that was in place is kept, so that the destructor can put it back.
    m_previousScripts = setScriptReaderProvider(m_scripts);
    auto random = std::make_unique<Tavrin::Test::ScriptedRandom>();
    m_random = random.get();
    CGameManager::getInstance()->setRandomGenerator(std::move(random));
}

CFloorKit::~CFloorKit() {
    // Cleared only when recordActionRequests installed them; requests that a test installed itself
    // are left in place.
    if (m_requests != nullptr) {
        CGameManager::getInstance()->setActionRequests(nullptr);
    }
    CGameManager::getInstance()->setRandomGenerator(nullptr);
    setScriptReaderProvider(m_previousScripts);
    CGameManager::getInstance()->setDungeon(nullptr);
    CGameManager::getInstance()->setSceneSide(nullptr);
    // Objects leave their cells before the map goes.
    m_dungeon->getTurnController()->clear();
    // Empties the dungeon's own item list; a test that still holds a shared_ptr keeps its item
    // alive.
    m_dungeon->getFloorItems().clear();
    m_dungeon->releaseRemoved();
    m_dungeon->setFloorSeam(nullptr);
    // The player double goes before the dungeon, whose end would take it off the floor.
    m_dungeon->setPlayer(nullptr);
}

// The first call makes the player and puts it at the front of the turn order, ahead of actors
// added earlier. Later calls only move the same player, so it is never in the turn order twice.
CFakeActor& CFloorKit::placePlayer(CPoint at) {
    if (!m_player) {
        m_player = std::make_shared<CFakeActor>(Actor::CActor::ActorType_Player, 1, &m_log);
        m_dungeon->setPlayer(m_player.get());
        m_dungeon->insertTurnActor(m_player, 0, false);
    }
    m_dungeon->forcePutCellObject(m_player.get(), at);
    return *m_player;
}

// Actors, items and landforms draw from the same counter: an actor, an item and a landform made in
// that order are logged as A2, I3 and L4. Id 1 stays free for the player.
std::shared_ptr<CFakeActor> CFloorKit::makeActor(int32_t actorType) {
    return std::make_shared<CFakeActor>(actorType, m_nextID++, &m_log);
}

std::shared_ptr<CFakeActor> CFloorKit::addActor(CPoint at, int32_t actorType) {
    auto actor = makeActor(actorType);
    m_dungeon->addTurnActor(actor, false);
    m_dungeon->forcePutCellObject(actor.get(), at);
    return actor;
}

std::shared_ptr<CFakeItem> CFloorKit::makeItem(uint32_t itemID) {
    return std::make_shared<CFakeItem>(m_nextID++, itemID);
}

std::shared_ptr<CFakeItem> CFloorKit::addFloorItem(CPoint at, uint32_t itemID) {
    auto item = makeItem(itemID);
    m_dungeon->getFloorItems().push_back(item);
    // With the none point the item is on the floor list but on no cell.
    if (at != Dungeon::CDungeon::kNonePoint) {
        m_dungeon->forcePutCellObject(item.get(), at);
    }
    return item;
}

std::shared_ptr<CFakeLandform> CFloorKit::makeLandform() {
    return std::make_shared<CFakeLandform>(m_nextID++, &m_log);
}

std::shared_ptr<CFakeLandform> CFloorKit::addLandform(CPoint at, bool actorStayable, bool itemStayable) {
    auto landform = makeLandform();
    // The stay flags are set before the landform joins the turn order and its cell, so nothing
    // meets it there with default flags.
    landform->getStatus().actorStayable = actorStayable ? 1 : 0;
    landform->getStatus().itemStayable = itemStayable ? 1 : 0;
    m_dungeon->getTurnController()->addLandform(landform, true);
    m_dungeon->forcePutCellObject(landform.get(), at);
    return landform;
}

// Later calls answer the same recording with its earlier lines still in it. The reference is good
// only while the game manager holds the object, at the latest until the kit ends.
CRecordingActionRequests& CFloorKit::recordActionRequests() {
    if (m_requests == nullptr) {
        auto requests = std::make_unique<CRecordingActionRequests>();
        m_requests = requests.get();
        CGameManager::getInstance()->setActionRequests(std::move(requests));
    }
    return *m_requests;
}

// Scripts the generator the constructor installed, so the game manager keeps the same object and
// m_random stays valid.
void CFloorKit::scriptRandom(std::vector<uint32_t> values) {
    m_random->script(std::move(values));
}

size_t CFloorKit::randomDrawCount() const {
    return m_random->drawCount();
}

} // namespace Fenmoor::Test
