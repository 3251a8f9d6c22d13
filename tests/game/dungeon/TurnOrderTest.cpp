/*
 * Drives the turn controller through listing, lookup, passing and removal, and checks who holds
 * the turn and what the cycle counter reads after each step. The fixture lists stub actors and
 * landforms under short names, and its walk turns a run of nextTurn calls into strings such as
 * "E1@2". Listing an actor does not give it the turn, so a test that follows the order calls
 * setCurrentActor first. The collecting test at the end uses a whole floor kit instead, because
 * there the removed objects pass through the dungeon.
 */
#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/TurnController.h"
#include "tests/game/dungeon/CellObjectDoubles.h"
#include "tests/game/dungeon/FloorPlan.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Dungeon::Test {
namespace {

// The actor is not listed with the controller, which lets tests offer it to calls that must refuse
// it or look it up as a stranger.
std::shared_ptr<StubActor> makeActor(uint32_t uniqueID) {
    auto actor = std::make_shared<StubActor>();
    actor->uniqueID = uniqueID;
    return actor;
}

// Who holds the turn, as a short name: "P", "E1", "L" ... or "-".
class TurnOrder : public ::testing::Test {
protected:
    // The phase decides which of the two current holders is asked. A holder that was listed
    // without going through actor() or landform() has no name, and names.at then throws.
    std::string holder() const {
        if (turns.isActorPhase()) {
            const auto& actor = turns.getCurrentActor();
            return actor ? names.at(actor.get()) : "-";
        }
        const auto& landform = turns.getCurrentLandform();
        return landform ? names.at(landform.get()) : "-";
    }
    // Actors are appended, so the order of calls is the turn order and the first one made sits at
    // index 0. The false leaves the actor's skip flag unset.
    std::shared_ptr<StubActor> actor(const std::string& name, uint32_t uniqueID) {
        auto made = makeActor(uniqueID);
        names[made.get()] = name;
        EXPECT_TRUE(turns.addActor(made, false));
        return made;
    }
    std::shared_ptr<StubLandform> landform(const std::string& name) {
        auto made = std::make_shared<StubLandform>();
        names[made.get()] = name;
        EXPECT_TRUE(turns.addLandform(made, false));
        return made;
    }
    // The holders from now on, n steps of nextTurn, with the counter after each.
    std::vector<std::string> walk(int steps) {
        // The state before the first step is recorded too, so n steps give n + 1 entries: walk(5)
        // answers six strings.
        std::vector<std::string> seen{holder() + "@" + std::to_string(turns.getTurnCount())};
        for (int i = 0; i < steps; ++i) {
            turns.nextTurn();
            seen.push_back(holder() + "@" + std::to_string(turns.getTurnCount()));
        }
        return seen;
    }

    CTurnController turns;
    // Keyed by untyped address so that actors and landforms share one map. A lookup through a base
    // pointer finds its entry only if that base lies at the stub's own address.
    std::map<const void*, std::string> names;
};

TEST_F(TurnOrder, InsertRefusesAnIndexPastTheEndANegativeIndexAndAHolderAlreadyListed) {
    auto player = makeActor(1);
    auto enemy = makeActor(2);
    // With nothing listed, 0 is the one valid index: an index may equal the count, which appends,
    // but not exceed it.
    EXPECT_FALSE(turns.insertActor(player, 1, false));
    EXPECT_FALSE(turns.insertActor(player, -1, false));
    EXPECT_FALSE(turns.insertActor(nullptr, 0, false));
    ASSERT_TRUE(turns.insertActor(player, 0, false));
    // Index 1 would be valid now that one actor is listed, so the refusal comes from the duplicate
    // alone.
    EXPECT_FALSE(turns.insertActor(player, 1, false));
    EXPECT_FALSE(turns.addActor(player, false));
    EXPECT_FALSE(turns.insertActor(enemy, 2, false));
    // Inserting at 0 pushes the player to index 1, and the true marks the newcomer, not the
    // player, to be skipped.
    ASSERT_TRUE(turns.insertActor(enemy, 0, true));
    EXPECT_EQ(turns.getActorCount(), 2);
    EXPECT_EQ(turns.getActor(0), enemy);
    EXPECT_TRUE(enemy->isSkip());
    EXPECT_FALSE(player->isSkip());

    auto trap = std::make_shared<StubLandform>();
    EXPECT_FALSE(turns.insertLandform(trap, 1, true));
    ASSERT_TRUE(turns.addLandform(trap, true));
    EXPECT_FALSE(turns.addLandform(trap, false));
    EXPECT_FALSE(turns.insertLandform(trap, 0, false));
    EXPECT_EQ(turns.getLandformCount(), 1);
    // The two refused calls above passed false; the flag from the accepted call must survive them.
    EXPECT_TRUE(trap->isSkip());
}

TEST_F(TurnOrder, LookupsAnswerEmptyForWhatIsNotListed) {
    auto player = actor("P", 7);
    auto enemy = actor("E1", 9);
    auto stranger = makeActor(11);
    EXPECT_EQ(turns.getActorFromUniqueID(9), enemy.get());
    EXPECT_EQ(turns.getActorFromUniqueID(11), nullptr);
    EXPECT_EQ(turns.getActorIndex(enemy.get()), 1);
    // An unlisted actor answers 0, the same as the first listed one, so an index of 0 does not
    // prove that an actor is listed.
    EXPECT_EQ(turns.getActorIndex(stranger.get()), 0);
    EXPECT_EQ(turns.getActor(2), nullptr);
    EXPECT_EQ(turns.getActor(-1), nullptr);
    EXPECT_FALSE(turns.setCurrentActor(stranger));
    EXPECT_EQ(turns.removeActor(stranger.get()), nullptr);
    EXPECT_EQ(turns.getActorCount(), 2);
}

// Path searches ran over no grid at all until the actor entered the turn order of a floor.
TEST_F(TurnOrder, AnInsertedActorSearchesPathsOnTheCurrentFloor) {
    auto map = std::make_shared<CMap>();
    ASSERT_TRUE(buildFloor(*map, {"#####", "#...#", "#####"}));
    auto dungeon = std::make_shared<CDungeon>();
    dungeon->setMap(map);
    // The dungeon must be in the game manager before the actor is listed, since listing is what
    // ties its path finder to the current floor.
    CGameManager::getInstance()->setDungeon(dungeon);

    auto walker = makeActor(3);
    // The floor's view rules ask where the mover stands.
    ASSERT_TRUE(dungeon->forcePutCellObject(walker.get(), {1, 1}));
    // The same search is asked before and after addActor; nothing else changes in between, so the
    // listing accounts for the different answer.
    EXPECT_FALSE(walker->getPathFinder().findPath(1, 1, 3, 1, -1, -1));
    ASSERT_TRUE(turns.addActor(walker, false));
    EXPECT_TRUE(walker->getPathFinder().findPath(1, 1, 3, 1, -1, -1));

    turns.clear();
    CGameManager::getInstance()->setDungeon(nullptr);
    Tavrin::System::singleton<CGameManager>::release();
}

TEST_F(TurnOrder, ACycleIsEveryActorThenEveryLandformAndTheCounterAdvancesAtTheWrap) {
    auto player = actor("P", 1);
    auto first = actor("E1", 2);
    actor("E2", 3);
    // Even with two turns of its own, E1 shows up once per cycle in the walk, as each nextTurn
    // call hands the turn on.
    first->maxTurns = 2;
    landform("L");
    ASSERT_TRUE(turns.setCurrentActor(player));
    EXPECT_EQ(walk(5), (std::vector<std::string>{"P@1", "E1@1", "E2@1", "L@1", "P@2", "E1@2"}));
    EXPECT_EQ(first->getTurnCount(), 2);
    // The wrap happened one step earlier, from L to P; the flag still holds after P has passed the
    // turn to E1.
    EXPECT_TRUE(turns.isNewCycle());
}

TEST_F(TurnOrder, WithoutLandformsTheCounterAdvancesWhenTheLastActorPassesTheTurn) {
    auto player = actor("P", 1);
    actor("E1", 2);
    ASSERT_TRUE(turns.setCurrentActor(player));
    EXPECT_EQ(walk(2), (std::vector<std::string>{"P@1", "E1@1", "P@2"}));

    // Two steps from P make one full cycle and so one wrap. At the largest value the counter stays
    // put instead of overflowing.
    turns.setTurnCount(std::numeric_limits<int32_t>::max());
    walk(2);
    EXPECT_EQ(turns.getTurnCount(), std::numeric_limits<int32_t>::max());
}

TEST_F(TurnOrder, NextTurnChangesNothingWhenTheHolderIsNotListed) {
    actor("P", 1);
    // P is listed but was never made the current actor, so there is no place in the list to step
    // on from.
    EXPECT_EQ(walk(1), (std::vector<std::string>{"-@1", "-@1"}));
    EXPECT_FALSE(turns.isNewCycle());
}

TEST_F(TurnOrder, RemovingTheCurrentHolderMovesTheTurnOnBeforeItLeaves) {
    CMap map;
    ASSERT_TRUE(buildFloor(map, {"....."}));
    auto player = actor("P", 1);
    auto first = actor("E1", 2);
    auto second = actor("E2", 3);
    auto trap = landform("L");
    // Just E1 gets a cell; E2 stays without one, which shows below that onRemove depends on
    // standing on the map.
    ASSERT_TRUE(map.getCell({1, 0})->addCellObject(first.get()));
    // Offset, state and count are set away from their resting values so that the reset on removal
    // can be seen.
    first->setDrawOffset({4.0f, -2.0f});
    first->setTurnState(CTurn::TurnState_Acting);
    first->setTurnCount(3);

    ASSERT_TRUE(turns.setCurrentActor(first));
    EXPECT_EQ(turns.removeActor(first.get()), first);
    EXPECT_EQ(holder(), "E2");
    EXPECT_EQ(first->events, std::vector<std::string>{"onRemove"});
    EXPECT_EQ(first->getCell(), nullptr);
    EXPECT_EQ(first->getDrawOffset().x, 0.0f);
    EXPECT_EQ(first->getTurnState(), CTurn::TurnState_Waiting);
    EXPECT_EQ(first->getTurnCount(), 1);

    // The last actor hands over to the landforms; the last landform wraps to the player.
    EXPECT_EQ(turns.removeActor(second.get()), second);
    EXPECT_TRUE(second->events.empty()); // it stood on no cell
    EXPECT_EQ(holder(), "L");
    EXPECT_EQ(turns.removeLandform(trap.get()), trap);
    EXPECT_EQ(holder(), "P");
    // L was the last in the cycle, so handing on from it counted as a wrap: 1 became 2.
    EXPECT_EQ(turns.getTurnCount(), 2);

    // The only holder left wraps around to itself: nobody holds the turn once it is gone.
    EXPECT_EQ(turns.removeActor(player.get()), player);
    EXPECT_EQ(turns.getCurrentActor(), nullptr);
    // Passing the turn to itself is a wrap as well, so the counter goes from 2 to 3 although the
    // list ends up empty.
    EXPECT_EQ(turns.getTurnCount(), 3);
    EXPECT_EQ(turns.getActorCount(), 0);
}

// The dead leave through the dungeon, last first, the player at index 0 never; used-up
// landforms go too, while unlimited ones (-1) and counting ones stay.
TEST(TurnOrderCollect, CollectDeadActorSparesIndexZeroAndTakesUsedUpLandforms) {
    Fenmoor::Test::CFloorKit kit({"......"});
    Fenmoor::Test::CFakeActor& player = kit.placePlayer({0, 0});
    auto dead = kit.addActor({1, 0});
    auto living = kit.addActor({2, 0});
    auto lastDead = kit.addActor({3, 0});
    // The player is dead too, so it can be spared only for its place at index 0, not for being
    // alive.
    player.alive = false;
    dead->alive = false;
    lastDead->alive = false;
    auto usedUp = kit.addLandform({4, 0}, true, true);
    auto unlimited = kit.addLandform({5, 0}, true, true);
    auto counting = kit.addLandform({1, 0}, true, true);
    usedUp->getStatus().turnsLeft = 0;
    counting->getStatus().turnsLeft = 2;
    // Placing objects may log events as well; clearing here leaves just those of the collection to
    // compare.
    kit.log().clear();

    CTurnController& turns = *kit.dungeon().getTurnController();
    turns.collectDeadActor();

    // The kit hands out the player as a reference, so its shared pointer is taken from the list
    // itself; the next check proves that it is the player.
    EXPECT_EQ(turns.getActorList(),
              (Tavrin::System::shared_vector_ptr<Actor::CActor>{turns.getActor(0), living}));
    EXPECT_EQ(turns.getActor(0).get(), &player);
    EXPECT_EQ(turns.getLandformList(), (Tavrin::System::shared_vector_ptr<CLandform>{unlimited, counting}));
    // Actors are numbered in the order placed, so A4 is lastDead and A2 is dead. Going from the
    // back keeps the indices still to be visited valid after each removal, and the landforms
    // follow the actors.
    EXPECT_EQ(kit.log(),
              (std::vector<std::string>{"event A4 onRemove", "event A2 onRemove",
                                        "event " + Fenmoor::Test::logName(usedUp.get()) + " onRemove (0)"}));
    // Kept alive until the dungeon's next update, marked removed and off their cells.
    EXPECT_EQ(kit.dungeon().getRemovedActors().size(), 2u);
    EXPECT_EQ(kit.dungeon().getRemovedLandforms().size(), 1u);
    EXPECT_TRUE(dead->isRemoved());
    EXPECT_EQ(dead->getCell(), nullptr);
    EXPECT_EQ(usedUp->getCell(), nullptr);
    EXPECT_FALSE(player.isRemoved());
}

} // namespace
} // namespace Fenmoor::Dungeon::Test
