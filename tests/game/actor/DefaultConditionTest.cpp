#include "game/actor/condition/DefaultCondition.h"
#include "engine/serialization/Serializer.h"
#include "engine/thread/Singleton.h"
#include "game/actor/Enemy.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/MapRenderer.h"
#include "game/dungeon/Room.h"
#include "game/dungeon/TurnController.h"
#include "tests/game/actor/ConditionFixture.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Actor::Condition::Test {
namespace {

using Dungeon::CPoint;
using Fenmoor::Test::CFloorKit;
using Fenmoor::Test::CRecordingMessageManager;
using Bytes = std::vector<uint8_t>;

// Each 16-bit unit is cut down to one char, which keeps only ASCII intact. It is used for music
// and script paths made of plain letters; the Japanese names are compared as wide text instead.
std::string narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// An actor that notes every event it raises (where its script would hear it) before passing
// it on to its listeners.
template <typename Base> class CNotingActor final : public Base {
public:
    // The name is noted before the base passes the event on, so an event raised by a listener
    // comes after the one that caused it: "onArrival", then "onRoomIn".
    void callEvent(const std::string& name, void* argument) override {
        events.push_back(name);
        Base::callEvent(name, argument);
    }
    std::vector<std::string> events;
};

// Game data that keeps the music asked for.
class CMusicGameData final : public IGameData {
public:
    // Counts up from 10, so no number is handed out twice by one object.
    uint32_t createUniqueID() override { return m_next++; }
    std::shared_ptr<CActor> getPlayer() const override { return nullptr; }
    const std::u16string& getImitatorName() const override { return m_imitator; }
    bool playBGM(const std::u16string& name, bool force, float start, float source) override {
        // A forced or timed request gets a suffix, so an expected list of bare paths also checks
        // that the music was neither forced nor given a start time.
        music.push_back(narrow(name) + (force ? " forced" : "") +
                        (start != 0.0f || source != 0.0f ? " timed" : ""));
        return true;
    }
    std::vector<std::string> music;

private:
    uint32_t m_next = 10;
    std::u16string m_imitator;
};

// Keeps each request as one line, "script owner target", with IDs for the actors and "-" for no
// target. The owner must not be null, and a target must be an actor, since the cast does not check
// it.
class CRecordingRequests final : public IActionRequests {
public:
    void pushScripting(const std::u16string& script, CActor* owner, Dungeon::CCellObject* target) override {
        pushed.push_back(
            narrow(script) + " " + std::to_string(owner->getUniqueID()) + " " +
            (target != nullptr ? std::to_string(static_cast<CActor*>(target)->getUniqueID()) : "-"));
    }
    std::vector<std::string> pushed;
};

// One row of rooms along y = 1: A (0-2) and B (3-5) side by side, a corridor cell (6), two
// shops (7-8, 9-10), a corridor cell (11), two monster houses (12-13, 15-16) with a corridor
// cell between them (14).
const std::vector<CFloorKit::CRoomPlan> kRooms = {
    {0, 0, 2, 2},
    {3, 0, 5, 2},
    {7, 0, 8, 2, Dungeon::RoomType_Shop},
    {9, 0, 10, 2, Dungeon::RoomType_Shop},
    {12, 0, 13, 2, Dungeon::RoomType_MonsterHouse},
    {15, 0, 16, 2, Dungeon::RoomType_MonsterHouse},
};
// One cell for each stretch of the row above, in the same order. They lie on the middle row, so
// that a step between any two of them changes only x.
constexpr CPoint kRoomA{1, 1};
constexpr CPoint kRoomB{4, 1};
constexpr CPoint kCorridor{6, 1};
constexpr CPoint kShop1{7, 1};
constexpr CPoint kShop2{9, 1};
constexpr CPoint kShopCorridor{11, 1};
constexpr CPoint kHouse1{12, 1};
constexpr CPoint kHouseCorridor{14, 1};
constexpr CPoint kHouse2{15, 1};

class DefaultCondition : public ::testing::Test {
protected:
    void SetUp() override {
        auto data = std::make_unique<CMusicGameData>();
        // The plain pointer is taken before ownership moves to the game manager. It stays good
        // only until TearDown hands the manager a null.
        gameData = data.get();
        CGameManager::getInstance()->setGameData(std::move(data));
        auto actionRequests = std::make_unique<CRecordingRequests>();
        requests = actionRequests.get();
        CGameManager::getInstance()->setActionRequests(std::move(actionRequests));
        kit.dungeon().getFloorData().currentBGMFilePath.assign(u"BGM/Floor.ogg");
        // Rooms are numbered by their place in kRooms: 2 and 3 are the shops, 4 and 5 the monster
        // houses. Changing the order of the plans means changing these ranges.
        for (uint32_t i = 2; i < 4; ++i) {
            kit.map().getRoom(i)->m_shop = std::make_shared<Dungeon::CShopInfo>();
            kit.map().getRoom(i)->m_shop->setBGMFilePath(u"BGM/Shop.ogg");
        }
        for (uint32_t i = 4; i < 6; ++i) {
            auto house = std::make_shared<Dungeon::CMonsterHouseInfo>();
            // The house IDs are 3 and 4, one less than the room numbers, so a check on the ID
            // cannot pass by reading the room number. Both houses share one music path, on which
            // the music checks below depend.
            house->m_houseID = static_cast<int32_t>(i - 1);
            house->setHouseName(i == 4 ? u"ネズミの巣" : u"カラスの巣");
            house->setBGMFilePath(u"BGM/House.ogg");
            kit.map().getRoom(i)->m_monsterHouse = house;
        }
    }
    void TearDown() override {
        // Runs before the members are destroyed, so both recorders are gone before the kit is
        // taken down. The two plain pointers must not be used after this.
        CGameManager::getInstance()->setActionRequests(nullptr);
        CGameManager::getInstance()->setGameData(nullptr);
    }

    // Puts a new actor on the floor and raises its arrival by hand, which makes the first room
    // check. An actor arriving in a room therefore already has "onRoomIn" among its events, one
    // arriving in a corridor has not.
    template <typename Kind> std::shared_ptr<CNotingActor<Kind>> arrive(CPoint at) {
        auto actor = std::make_shared<CNotingActor<Kind>>();
        EXPECT_TRUE(kit.dungeon().addTurnActor(actor, false));
        EXPECT_TRUE(kit.dungeon().forcePutCellObject(actor.get(), at));
        actor->callEvent("onArrival", nullptr);
        return actor;
    }
    // A step, then the end of the actor's turn, where the room check runs.
    static void stepTo(CActor& actor, CPoint at, CFloorKit& kit) {
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(kit.dungeon().forcePutCellObject(&actor, at));
        actor.getConditionController().onExitTurn();
    }
    static CDefaultCondition& defaults(CActor& actor) {
        return *actor.getConditionController().getCondition<CDefaultCondition>();
    }

    ReleasesGameManager releaser;
    CFloorKit kit{{".................", ".................", "................."}, kRooms};
    CMusicGameData* gameData = nullptr;
    CRecordingRequests* requests = nullptr;
};

TEST_F(DefaultCondition, RoomChangesRaiseOutThenInOnceEachAndOnlyThePlayerMovesTheLight) {
    auto player = arrive<CPlayer>(kRoomA);
    EXPECT_EQ(player->events, (std::vector<std::string>{"onArrival", "onRoomIn"}));
    // The floor's view, set up once the player stands (dark, so the light window follows rooms).
    kit.dungeon().setPlayer(player.get());
    kit.dungeon().createMapRenderer();
    Dungeon::CMapRenderer& view = *kit.dungeon().getMapRenderer();
    view.reset();
    view.resetDarkness();
    using Overlay = Dungeon::CDarknessOverlay;
    ASSERT_EQ(view.getOverlay().getMode(), Overlay::Mode_Room);

    // One move and what it must cause: the events in order, the light window's transition and
    // where the window is aimed.
    struct Step {
        CPoint to;
        std::vector<std::string> events;
        Overlay::ETransition transition;
        float targetCentreX; // the window's aim: the room's middle, or the corridor cell's
    };
    // Rooms A and B span x 0-2 and 3-5 of 48-pixel cells: centres 71 and 3 * 48 + 72 - 1; the
    // corridor cell 6 * 48 + 23. From room to room the window already shows a room and stays.
    const Step steps[] = {
        {kRoomB, {"onRoomOut", "onRoomIn"}, Overlay::Transition_None, 71},
        {kRoomB, {}, Overlay::Transition_None, 71},
        {kCorridor, {"onRoomOut"}, Overlay::Transition_Leave, 311},
        {kRoomB, {"onRoomIn"}, Overlay::Transition_Enter, 215},
    };
    // The steps build on each other, each starting where the last one ended, so their order
    // matters. The second stays in room B and must raise nothing.
    for (const Step& step : steps) {
        player->events.clear();
        view.applyDarkness(); // the last change shown at once: only this step's starts a transition
        stepTo(*player, step.to, kit);
        EXPECT_EQ(player->events, step.events) << step.to.x;
        EXPECT_EQ(view.getOverlay().getTransition(), step.transition) << step.to.x;
        EXPECT_EQ(view.getOverlay().getTargetCentre().x, step.targetCentreX) << step.to.x;
        // The flag that marks a running check must be down again afterwards, whether or not the
        // room changed.
        EXPECT_FALSE(defaults(*player).isInRoomCheck());
    }

    // Finishes the transition of the player's last step, so that one seen after the enemy's moves
    // could only come from the enemy.
    view.applyDarkness();
    auto enemy = arrive<CEnemy>(kCorridor);
    stepTo(*enemy, kRoomA, kit);
    stepTo(*enemy, {5, 2}, kit); // room B, beside the player
    EXPECT_EQ(enemy->events, (std::vector<std::string>{"onArrival", "onRoomIn", "onRoomOut", "onRoomIn"}));
    EXPECT_EQ(view.getOverlay().getTransition(), Overlay::Transition_None);
    // Plain rooms and corridors ask for no music, for the player or the enemy.
    EXPECT_TRUE(gameData->music.empty());
}

TEST_F(DefaultCondition, ShopMusicStaysFromShopToShopAndTheFloorsComesBackOutside) {
    auto player = arrive<CPlayer>(kCorridor);
    stepTo(*player, kShop1, kit);
    EXPECT_EQ(gameData->music, (std::vector<std::string>{"BGM/Shop.ogg"}));
    // The second shop has the same path and is still asked for again. A monster house differs, as
    // its music is not asked for when it is already the floor's.
    stepTo(*player, kShop2, kit);
    EXPECT_EQ(gameData->music, (std::vector<std::string>{"BGM/Shop.ogg", "BGM/Shop.ogg"}))
        << "the next shop's music, not the floor's";
    stepTo(*player, kShopCorridor, kit);
    EXPECT_EQ(gameData->music.back(), "BGM/Floor.ogg");
    // Shop music is never stored as the floor's, which is how the floor's own path is still there
    // to come back to on leaving.
    EXPECT_EQ(kit.dungeon().getFloorData().currentBGMFilePath.str(), u"BGM/Floor.ogg");

    gameData->music.clear();
    kit.dungeon().getFloorData().robber = 1;
    stepTo(*player, kShop2, kit);
    EXPECT_TRUE(gameData->music.empty()) << "a robber hears no shop music";
    auto enemy = arrive<CEnemy>(kShop1);
    stepTo(*enemy, kShopCorridor, kit);
    EXPECT_TRUE(gameData->music.empty());
}

TEST_F(DefaultCondition, TheFirstMonsterHouseOfAFloorIsAnnouncedOnce) {
    auto player = arrive<CPlayer>(kHouseCorridor);
    stepTo(*player, kHouse1, kit);
    EXPECT_EQ(kit.messages().messages,
              (std::vector<CRecordingMessageManager::Message>{{1, u"ネズミの巣だ！"}}));
    EXPECT_EQ(gameData->music, (std::vector<std::string>{"BGM/House.ogg"}));
    EXPECT_EQ(kit.dungeon().getFloorData().currentBGMFilePath.str(), u"BGM/House.ogg")
        << "the house's music stays the floor's";
    // Room 4 was given the ID 4 - 1 = 3. A remembered house is what keeps the second one silent
    // below.
    EXPECT_EQ(defaults(*player).getMonsterHouseID(), 3);

    stepTo(*player, kHouseCorridor, kit);
    stepTo(*player, kHouse2, kit);
    EXPECT_EQ(kit.messages().messages.size(), 1u) << "a second house is entered silently";
    EXPECT_EQ(gameData->music.size(), 1u);

    // A save (or a load) forgets the room and the house: the next check announces again; the
    // music already playing is not asked for twice.
    Tavrin::Serialization::TvSerializer writer;
    writer.setMode(true);
    // Saving is used here for its side effect on the condition; the bytes are not looked at.
    defaults(*player).serialize(writer);
    EXPECT_EQ(defaults(*player).getMonsterHouseID(), -1);
    EXPECT_EQ(defaults(*player).getRoom(), nullptr);
    // The player has not moved, but with its room forgotten the check takes the house as newly
    // entered.
    player->getConditionController().onExitTurn();
    EXPECT_EQ(kit.messages().messages.back(), (CRecordingMessageManager::Message{1, u"カラスの巣だ！"}));
    EXPECT_EQ(gameData->music.size(), 1u);

    // An enemy is never announced; a robber gets the message but no music.
    kit.messages().messages.clear();
    arrive<CEnemy>(kHouse1);
    EXPECT_TRUE(kit.messages().messages.empty());
    // The floor's music is put back first. Otherwise the house's path would already be the current
    // one, and the silence would not show that being a robber is the cause.
    kit.dungeon().getFloorData().currentBGMFilePath.assign(u"BGM/Floor.ogg");
    kit.dungeon().getFloorData().robber = 1;
    // Arriving again brings a new announcement without any step.
    player->callEvent("onArrival", nullptr);
    EXPECT_EQ(kit.messages().messages.size(), 1u);
    EXPECT_EQ(gameData->music.size(), 1u);
    EXPECT_EQ(kit.dungeon().getFloorData().currentBGMFilePath.str(), u"BGM/Floor.ogg");
}

TEST_F(DefaultCondition, TurnEventsFireWhenDueAndAreDroppedOnceFiredOrEmpty) {
    auto owner = arrive<CEnemy>(kCorridor);
    auto target = arrive<CEnemy>(kRoomA);
    const std::string ownerID = std::to_string(owner->getUniqueID());
    const std::string targetID = std::to_string(target->getUniqueID());
    kit.dungeon().getTurnController()->setTurnCount(5);
    owner->addTurnEvent(u"Script/Now.lua", 0, nullptr);
    owner->addTurnEvent(u"Script/Never.lua", -1, target.get());
    owner->addTurnEvent(u"Script/Later.lua", 2, target.get());
    // A reference to the condition's own list, so the checks further down see events being dropped
    // without fetching it again.
    const auto& events = defaults(*owner).getTurnEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]->getDueTurn(), 5) << "due at once";
    EXPECT_EQ(events[1]->getDueTurn(), -1) << "a negative delay makes an empty event";

    owner->getConditionController().onExitTurn();
    EXPECT_EQ(requests->pushed, (std::vector<std::string>{"Script/Now.lua " + ownerID + " -"}));
    // Two of the three are gone: the one that fired and the empty one, which was dropped without a
    // request.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->getScript(), u"Script/Later.lua");

    // The later event was added on turn 5 with a delay of 2, so it is due now, and only the floor
    // type holds it back.
    kit.dungeon().getTurnController()->setTurnCount(7);
    kit.dungeon().getFloorData().floorType = 2;
    owner->getConditionController().onExitTurn();
    EXPECT_EQ(requests->pushed.size(), 1u) << "no turn events on a floor of type 2";
    EXPECT_EQ(events.size(), 1u) << "and none expires there";

    kit.dungeon().getFloorData().floorType = 0;
    // Still turn 7: the event that was held back fires as soon as the floor type allows it.
    owner->getConditionController().onExitTurn();
    EXPECT_EQ(requests->pushed.back(), "Script/Later.lua " + ownerID + " " + targetID);
    EXPECT_TRUE(events.empty());

    // An event whose actor has left the floor queues nothing and is dropped all the same.
    owner->addTurnEvent(u"Script/Gone.lua", 0, nullptr);
    // The local pointer keeps the actor alive after it has left the floor, so its controller can
    // still be called.
    kit.dungeon().removeActor(owner.get());
    owner->getConditionController().onExitTurn();
    EXPECT_EQ(requests->pushed.size(), 2u);
    EXPECT_TRUE(events.empty());
}

TEST_F(DefaultCondition, RemovingTurnEventsGoesByScriptAndTarget) {
    auto owner = arrive<CEnemy>(kCorridor);
    auto target = arrive<CEnemy>(kRoomA);
    owner->addTurnEvent(u"A", 1, nullptr);
    // The same script with another target is a separate event. Removing it leaves the one without
    // a target, and the reverse holds too.
    owner->addTurnEvent(u"A", 1, target.get());
    owner->addTurnEvent(u"B", 1, target.get());
    EXPECT_TRUE(owner->removeTurnEvent(u"A", target.get()));
    EXPECT_EQ(defaults(*owner).getTurnEvents().size(), 2u);
    EXPECT_FALSE(owner->removeTurnEvent(u"C", nullptr));
    EXPECT_TRUE(owner->removeTurnEvent(u"A", nullptr));
    // What is left is B with its target; the failed removal of C changed nothing.
    EXPECT_EQ(defaults(*owner).getTurnEvents().size(), 1u);
    owner->resetTurnEvent();
    EXPECT_TRUE(defaults(*owner).getTurnEvents().empty());
}

Bytes wide(const std::u16string& text) {
    // Two bytes for each unit and two zero bytes at the end: the 12 characters of "Script/A.lua"
    // take 26 bytes.
    Bytes bytes((text.size() + 1) * 2, 0);
    std::memcpy(bytes.data(), text.data(), text.size() * 2);
    return bytes;
}

TEST_F(DefaultCondition, TwoTurnEventsAreSavedAsTheirValuesAndComeBack) {
    auto owner = arrive<CEnemy>(kCorridor);
    auto target = arrive<CEnemy>(kRoomA);
    kit.dungeon().getTurnController()->setTurnCount(40);
    owner->addTurnEvent(u"Script/A.lua", 2, nullptr);
    owner->addTurnEvent(u"Script/ロ.lua", 0, target.get());

    Tavrin::Serialization::TvSerializer writer;
    writer.setMode(true);
    defaults(*owner).serialize(writer);
    // The base's two bytes, enableAction 1 and active 0, then the room check flag.
    Bytes expected = {1, 0, 0};
    // The number of events, then for each one the owner's ID, the due turn, the target's ID (0 for
    // none) and the script. The delays of 2 and 0 are saved as the turns 40 + 2 = 42 and 40 + 0 =
    // 40.
    for (const Bytes& part : {i32(2), i32(int32_t(owner->getUniqueID())), i32(42), i32(0),
                              wide(u"Script/A.lua"), i32(int32_t(owner->getUniqueID())), i32(40),
                              i32(int32_t(target->getUniqueID())), wide(u"Script/ロ.lua")}) {
        expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(writer.getBuffer(), expected);

    // An enemy that was never put on a floor: the events hold IDs and turns, so loading them needs
    // neither their owner nor their target at hand.
    CEnemy loaded;
    Tavrin::Serialization::TvSerializer reader;
    // Reads the bytes written out by hand rather than the writer's, so loading is held to the same
    // layout by itself.
    reader.getBuffer() = expected;
    reader.setMode(false);
    defaults(loaded).serialize(reader);
    ASSERT_FALSE(reader.hasFailed());
    ASSERT_EQ(defaults(loaded).getTurnEvents().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(*defaults(loaded).getTurnEvents()[i], *defaults(*owner).getTurnEvents()[i]);
    }
}

} // namespace
} // namespace Fenmoor::Actor::Condition::Test
