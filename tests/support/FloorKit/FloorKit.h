#pragma once

#include "game/core/manager/ActionRequests.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/FloorSeam.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/Room.h"
#include "tests/support/FloorKit/FloorDoubles.h"
#include "tests/support/FloorKit/RecordingSceneSide.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Test {
class ScriptedRandom;
}

namespace Fenmoor::Test {

// The message log's calls, kept in order; given a scene side, its frame steps and drawing are
// also written into that side's call log ("messages.update 0.5", "messages.draw"), so their
// order against the fades and the effects can be read.
class CRecordingMessageManager final : public Dungeon::CMessageManager {
public:
    explicit CRecordingMessageManager(CRecordingSceneSide* calls = nullptr) : m_calls(calls) {}

    struct Message {
        uint32_t kind;
        std::u16string text;
        friend bool operator==(const Message&, const Message&) = default;
    };

    void addMessage(uint32_t kind, const std::u16string& text) override { messages.push_back({kind, text}); }
    void clearQuickLog() override { ++quickLogClears; }
    bool isBusy() const override { return busy; }
    void update(float dt) override {
        if (m_calls != nullptr) {
            m_calls->record("messages.update " + toLogNumber(dt));
        }
    }
    void draw() override {
        if (m_calls != nullptr) {
            m_calls->record("messages.draw");
        }
    }

    std::vector<Message> messages;
    int quickLogClears = 0;
    bool busy = false;

private:
    CRecordingSceneSide* m_calls;
};

// Keeps every pushed action; nothing runs.
class CRecordingActionManager final : public Action::CActionManager {
public:
    void pushAction(std::shared_ptr<Action::CAction> action) override { pushed.push_back(std::move(action)); }

    std::vector<std::shared_ptr<Action::CAction>> pushed;
};

// An action handed out by the recording requests' startDriven: it counts what is asked of it
// and stays active.
class CRecordingDrivenAction final : public Action::CAction {
public:
    void load() override { ++loads; }
    void startAction() override { ++starts; }
    void updateAction() override { ++updates; }
    void drawAction() override { ++draws; }

    int loads = 0;
    int starts = 0;
    int updates = 0;
    int draws = 0;
};

// The requests for actions of the dungeon, one line each ("pushDamage A1 hit 10",
// "pushEnemyLevelUp A2 99 0", "pushScripting S.lua A1", "startDriven S.lua A1"); nothing runs.
// A driven action is a recording one, loaded and started, and kept in `driven` as well.
class CRecordingActionRequests final : public IActionRequests {
public:
    void pushScripting(const std::u16string& script, Actor::CActor* owner,
                       Dungeon::CCellObject* target) override;
    std::shared_ptr<Action::CAction> startDriven(const std::u16string& script, Actor::CActor* owner) override;
    void pushDamage(Actor::CActor* owner, const CDamageResult& result) override;
    void pushEnemyLevelUp(Actor::CActor* actor, int32_t grade, bool flag) override;
    // "pushItem A<owner> I<item>", "pushUseItem A<owner> holder I<id> item I<id>",
    // "pushPushItem A<owner> holder I<id> item I<id> <0|1> <0|1>",
    // "pushThrowItem A<owner> I<item> <0|1> <direction>".
    void pushItem(Actor::CActor* owner, Item::CItem* item) override;
    void pushUseItem(Actor::CActor* owner, Item::CItem* holder, Item::CItem* item) override;
    void pushPushItem(Actor::CActor* owner, Item::CItem* holder, Item::CItem* item, bool flag1,
                      bool flag2) override;
    void pushThrowItem(Actor::CActor* owner, Item::CItem* item, bool flag, int32_t direction) override;

    std::vector<std::string> calls;
    std::vector<std::shared_ptr<CRecordingDrivenAction>> driven;
};

// Logs the effects' calls as text.
class CRecordingFloorSeam final : public Dungeon::IFloorSeam {
public:
    void addPopupText(uint32_t actorUniqueID, const std::u16string& text) override;

    std::vector<std::string> calls;
};

// Script files served from memory to every script controller (as the archives would), by name
// without case and with '/' and '\' alike.
class CMemoryScripts final : public IScriptReaderProvider {
public:
    void add(const std::u16string& name, const std::string& source);
    // Any other file (a picture), stored under its name as given.
    void addFile(const std::u16string& name, std::vector<uint8_t> bytes);
    std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> getStreamReader() override;
    bool hasEntry(const std::u16string& name) override;

    static std::u16string normalise(std::u16string name);

private:
    std::shared_ptr<std::map<std::u16string, std::vector<uint8_t>>> m_entries =
        std::make_shared<std::map<std::u16string, std::vector<uint8_t>>>();
};

// A small floor for dungeon, actor, item and binding tests: a map from an ASCII plan held by a
// dungeon that was never initialized (no loader thread, no state machine), made the game
// manager's current dungeon, with a real turn order, a recording message log, action manager
// and floor seam, the game manager's scene side recording (CRecordingSceneSide), object doubles that log to
// one floor log, and scripts served from memory. Everything it installed is taken away again when it ends.
// One kit at a time.
class CFloorKit {
public:
    // A room rectangle (inclusive), its type and its gates.
    struct CRoomPlan {
        int32_t left;
        int32_t top;
        int32_t right;
        int32_t bottom;
        uint32_t type = Dungeon::RoomType_Normal;
        std::vector<Dungeon::CPoint> gates = {};
    };

    static constexpr uint32_t kCellSize = 48;

    // Plan rows in the floor-plan tool's notation ('.' Floor, '#' Wall, 'H' HardWall, '~' Water,
    // ' ' None, 'o' Floor in a room, '+' a gate, '@' the start). The rooms are the plan's, or
    // the listed ones in their place; without either no cell belongs to a room (corridors). Cells
    // are kCellSize pixels wide unless given.
    explicit CFloorKit(const std::vector<std::string>& plan, const std::vector<CRoomPlan>& rooms = {},
                       uint32_t cellSize = kCellSize);
    ~CFloorKit();
    CFloorKit(const CFloorKit&) = delete;
    CFloorKit& operator=(const CFloorKit&) = delete;

    Dungeon::CDungeon& dungeon() { return *m_dungeon; }
    Dungeon::CMap& map() { return *m_map; }
    FloorLog& log() { return m_log; }
    CRecordingMessageManager& messages() { return *m_messages; }
    CRecordingActionManager& actions() { return *m_actions; }
    CRecordingFloorSeam& seam() { return m_seam; }
    CRecordingSceneSide& sceneSide() { return *m_sceneSide; }
    CMemoryScripts& scripts() { return *m_scripts; }
    // Installs a recording of the action requests in the game manager (until the kit ends) and
    // answers it; tests that install their own requests do not call it.
    CRecordingActionRequests& recordActionRequests();

    // The player (unique id 1), in the turn order at index 0 and put on the cell.
    CFakeActor& placePlayer(Dungeon::CPoint at);
    CFakeActor* player() { return m_player.get(); }
    // An actor appended to the turn order and put on the cell (forced); unique ids count from 2.
    std::shared_ptr<CFakeActor> addActor(Dungeon::CPoint at,
                                         int32_t actorType = Actor::CActor::ActorType_Enemy);
    // An actor that is in no turn order and on no cell.
    std::shared_ptr<CFakeActor> makeActor(int32_t actorType = Actor::CActor::ActorType_Enemy);
    // An item on the floor list, put on the cell (forced) unless `at` is the none point.
    std::shared_ptr<CFakeItem> addFloorItem(Dungeon::CPoint at, uint32_t itemID = 1);
    // An item that lies nowhere yet.
    std::shared_ptr<CFakeItem> makeItem(uint32_t itemID = 1);
    // A landform in no turn order and on no cell.
    std::shared_ptr<CFakeLandform> makeLandform();
    // A landform in the turn order on the cell (forced), with its stay flags.
    std::shared_ptr<CFakeLandform> addLandform(Dungeon::CPoint at, bool actorStayable, bool itemStayable);

    // Replaces the game's random generator by this sequence of raw values (see ScriptedRandom:
    // a small value v makes getRange(min, max) give min + v).
    void scriptRandom(std::vector<uint32_t> values);
    size_t randomDrawCount() const;

private:
    std::shared_ptr<Dungeon::CMap> m_map;
    std::shared_ptr<Dungeon::CDungeon> m_dungeon;
    std::shared_ptr<CRecordingMessageManager> m_messages;
    std::shared_ptr<CRecordingActionManager> m_actions;
    CRecordingFloorSeam m_seam;
    // Owned by the game manager while the kit lives.
    CRecordingSceneSide* m_sceneSide = nullptr;
    std::shared_ptr<CMemoryScripts> m_scripts;
    std::shared_ptr<IScriptReaderProvider> m_previousScripts;
    Tavrin::Test::ScriptedRandom* m_random = nullptr;
    // Owned by the game manager once installed.
    CRecordingActionRequests* m_requests = nullptr;
    std::shared_ptr<CFakeActor> m_player;
    FloorLog m_log;
    uint32_t m_nextID = 2;
};

} // namespace Fenmoor::Test
