/*
 * Checks how a one-cell step moves an actor and what the player's step onto an item leads to: a
 * pick-up, a message, a window or a menu. Building a CCellMoveAction normally puts the actor on
 * the target cell straight away, and the queued action then slides the drawing after it. MoveFloor
 * drives the frames, sampling the keys before it updates the actions, and counts them until the
 * queue is empty. Outcomes are read from the actor, the kit's messages and the calls recorded by
 * its scene side. Two smaller groups drive the take-item and timer actions directly through the
 * same queue.
 */
#include "engine/input/VirtualKey.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/CellMoveAction.h"
#include "game/dungeon/DashFlag.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/RemoveItemAction.h"
#include "game/dungeon/TakeItemAction.h"
#include "game/dungeon/TimerAction.h"
#include "tests/support/CaseName.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/HeldKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Action::CCellMoveAction;
using Action::CTakeItemAction;
using Dungeon::CPoint;
using Lines = std::vector<std::string>;

constexpr uint32_t kDashKey = 6;

// A corridor floor of 32-pixel cells wide enough for an enemy out of the player's sight, the
// player at (2, 2), a real action manager and the game's keys in the test's hands, sampled in
// each frame.
class MoveFloor : public ::testing::Test {
protected:
    void SetUp() override {
        kit.dungeon().setActionManager(actions);
        // A fixed step of 1/60 second makes the frame counts in these tests exact, whatever the
        // speed of the machine.
        game->setFrameStep(1.0f / 60.0f);
        game->setVirtualKey(key);
        player = &kit.placePlayer({2, 2});
        kit.dungeon().setPlayerLayer(kit.sceneSide().createPlayerLayer(kit.dungeon(), *player));
        // Last, so that nothing recorded while the floor was being set up shows in
        // playerLayerCalls().
        kit.sceneSide().clearCalls();
    }
    void TearDown() override {
        // The dash flag and the game manager outlive the fixture, so whatever SetUp or a test
        // changed there is put back, or it would leak into the next test.
        Dungeon::setDashing(false);
        game->setVirtualKey(nullptr);
        game->setFrameStep(0.0f);
        kit.dungeon().setPlayerLayer(nullptr);
        kit.dungeon().setActionManager(nullptr);
    }

    // Pushes the step and runs frames until the queue is empty; the number of frames.
    int runMove(Actor::CActor& actor, CPoint to) {
        // Building the action already moves the actor, so an accepted step has changed its cell
        // before the first frame runs.
        actions->pushAction(std::make_shared<CCellMoveAction>(&actor, to));
        return runFrames();
    }
    int runFrames() {
        int frames = 0;
        // The cap keeps a queue that never empties from hanging the test; the count returned is
        // then 1000. A queue that is already empty gives 0.
        while (actions->isBusy() && frames < 1000) {
            frame();
            ++frames;
        }
        return frames;
    }
    // One frame: the keys sampled, the actions updated.
    void frame() {
        // Keys come first, so that the update sees this frame's pushes and not those of the frame
        // before.
        hands.step();
        actions->update();
    }
    std::vector<std::u16string> lines() {
        std::vector<std::u16string> texts;
        for (const auto& message : kit.messages().messages) {
            texts.push_back(message.text);
        }
        return texts;
    }
    Lines playerLayerCalls() {
        Lines calls = kit.sceneSide().calls();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: lines that merely contain the word further on are dropped too.
        std::erase_if(calls, [](const std::string& line) { return line.rfind("PlayerLayer", 0) != 0; });
        return calls;
    }

    CGameManager* game = CGameManager::getInstance();
    CFloorKit kit{{"##############################", "#............................#",
                   "#............................#", "#............................#",
                   "##############################"},
                  {},
                  32};
    // Must stay below `kit`: members are built in the order they are declared, and the manager
    // takes the kit's dungeon.
    std::shared_ptr<Action::CActionManager> actions =
        std::make_shared<Action::CActionManager>(&kit.dungeon());

private:
    // Worked only through `hands`, so that a test sees no key state the game cannot make.
    std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> key =
        std::make_shared<Tavrin::InputSystem::TvVirtualKey>();

protected:
    // Must stay below `key`, which has to exist before the hands are given it.
    Hands hands{key};
    CFakeActor* player = nullptr;
};

class CellMove : public MoveFloor {};

// The offsets are those after the first frame, while `frames` counts the whole step. Directions
// run clockwise from north in eighths of a circle, as the cases show: north 0, east 2, south-west
// 5, and west 6 in the test for no distance.
struct StepCase {
    const char* name;
    CPoint to;
    bool dashing;
    int frames;
    float firstOffsetX;
    float firstOffsetY;
    int32_t direction;
};

class CellMoveSteps : public MoveFloor, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CellMoveSteps, SlideTheDrawingOverTheFramesAndEndOnTheTargetCell) {
    const StepCase& c = GetParam();
    Dungeon::setDashing(c.dashing);
    auto move = std::make_shared<CCellMoveAction>(player, c.to);
    EXPECT_EQ(player->getCell()->getPoint(), c.to) << "on the target cell at once";
    EXPECT_EQ(player->getDirection(), c.direction);
    actions->pushAction(move);
    frame();
    // The offset is measured from the target cell, where the actor already stands. A step east
    // starts at -32 and is at -27 after 5 pixels. The south-west step starts at (32, -32) and
    // loses about 4.571 on each axis; seven frames of that make 31.998, just short of 32, hence
    // the eighth.
    EXPECT_NEAR(player->getDrawOffset().x, c.firstOffsetX, 0.001f);
    EXPECT_NEAR(player->getDrawOffset().y, c.firstOffsetY, 0.001f);
    // The 1 is the frame already run above. A dashing step is over by then, so runFrames() finds
    // the queue empty and adds 0.
    EXPECT_EQ(1 + runFrames(), c.frames);
    EXPECT_EQ(player->getDrawOffset().x, 0.0f);
    EXPECT_EQ(player->getDrawOffset().y, 0.0f);
    EXPECT_EQ(player->getActorDrawPriorityOffset(), 0);
}

// 32 pixels at 5 a frame: six of 5, the seventh snaps the last 2. The diagonal (45.25 pixels)
// moves 6.46 a frame and arrives in the eighth.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellMoveSteps,
    ::testing::Values(StepCase{"StraightEast", {3, 2}, false, 7, -27.0f, 0.0f, 2},
                      StepCase{"StraightNorthDashing", {2, 1}, true, 1, 0.0f, 0.0f, 0},
                      StepCase{"DiagonalSouthWest", {1, 3}, false, 8, 27.4288f, -27.4288f, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Both refusals are settled while the action is being built, so no frame is run here. Turning
// still happens without a distance: the actor ends up facing 6 although it stays where it is.
TEST_F(CellMove, NoDistanceFacesWestAndARefusedStepEndsWithoutMoving) {
    CCellMoveAction still(player, {2, 2});
    EXPECT_EQ(still.getDirection(), 6);
    EXPECT_EQ(player->getDirection(), 6);
    EXPECT_FALSE(still.isActive()) << "the actor's own cell is taken";
    kit.placePlayer({1, 2});
    CCellMoveAction intoWall(player, {0, 2});
    EXPECT_FALSE(intoWall.isActive());
    EXPECT_EQ(player->getCell()->getPoint(), (CPoint{1, 2}));
}

TEST_F(CellMove, ABoundActorDoesNotStep) {
    player->conditions.insert(36);
    // The refused step still passes through the queue and takes one update to leave it, hence 1
    // and not 0.
    EXPECT_EQ(runMove(*player, {3, 2}), 1);
    EXPECT_EQ(player->getCell()->getPoint(), (CPoint{2, 2}));
}

// The enemy is 23 cells from the player. Its step has no slide to play, so the draw offset is 0
// from the start and one update is enough to drain the queue.
TEST_F(CellMove, AnEnemyOutOfThePlayersSightStepsAtOnceAndItsMoveEndsInTheSameUpdate) {
    auto enemy = kit.addActor({25, 2});
    auto move = std::make_shared<CCellMoveAction>(enemy.get(), CPoint{26, 2});
    EXPECT_FALSE(move->isActive());
    EXPECT_FALSE(move->isBlocking());
    EXPECT_EQ(enemy->getCell()->getPoint(), (CPoint{26, 2}));
    EXPECT_EQ(enemy->getDrawOffset().x, 0.0f);
    actions->pushAction(move);
    frame();
    EXPECT_FALSE(actions->isBusy());
}

// Here building the second action does not move the actor, since its first step is still queued:
// it stays on (6, 2) until the second action gets its turn. Frames 1 to 6 finish the first step,
// and the seven frames of the second run from 6 to 12.
TEST_F(CellMove, ASecondStepOfTheSameActorWaitsForTheFirst) {
    auto enemy = kit.addActor({5, 2});
    auto first = std::make_shared<CCellMoveAction>(enemy.get(), CPoint{6, 2});
    first->setOwnerID(static_cast<int32_t>(enemy->getUniqueID()));
    actions->pushAction(first);
    auto second = std::make_shared<CCellMoveAction>(enemy.get(), CPoint{7, 2});
    EXPECT_FALSE(second->isStarted()) << "the first is still drawn";
    EXPECT_EQ(enemy->getCell()->getPoint(), (CPoint{6, 2}));
    actions->pushAction(second);
    // The first has six frames left; the second begins in the first's last one and slides on
    // in the same frame.
    EXPECT_EQ(runFrames(), 12);
    EXPECT_EQ(enemy->getCell()->getPoint(), (CPoint{7, 2}));
}

// The player's step onto an item plays alone; what follows depends on the item and the dash key.
TEST_F(CellMove, ThePlayerSteppingOntoAPlainItemPicksItUp) {
    auto item = kit.addFloorItem({3, 2});
    // With a turn count of 0 a step onto a bare cell does not block, as a test below shows, so the
    // blocking seen here is due to the item.
    player->setTurnCount(0);
    auto move = std::make_shared<CCellMoveAction>(player, CPoint{3, 2});
    EXPECT_TRUE(move->isBlocking());
    EXPECT_EQ(move->getItem(), item.get());
    actions->pushAction(move);
    runFrames();
    ASSERT_EQ(player->getItemList().size(), 1u);
    EXPECT_EQ(player->getItemList()[0], item);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NE(lines()[0].find(u"を拾った。"), std::u16string::npos);
    // A pick-up resets the player layer's move state, whereas the window and the menu further down
    // cancel the move.
    EXPECT_EQ(playerLayerCalls(), (Lines{"PlayerLayer resetMoveState", "PlayerLayer resetMoveState"}));
}

TEST_F(CellMove, HoldingTheDashKeyStepsOntoTheItemWithoutTakingIt) {
    auto item = kit.addFloorItem({3, 2});
    hands.hold({kDashKey}); // held on since before the step, as while dashing
    // Two samples before the step use up the moment of the push, so that during the step the key
    // counts only as held.
    hands.step();
    hands.step();
    runMove(*player, {3, 2});
    EXPECT_TRUE(player->getItemList().empty());
    EXPECT_EQ(lines(), (std::vector<std::u16string>{item->getDisplayName(true) + u"の上に乗った。"}));
}

// The first action moves the player to (3, 2) even though it is never queued, which is why the
// second one aims at (4, 2).
TEST_F(CellMove, ThePlayersLastStepOfTheTurnDoesNotBlock) {
    player->setTurnCount(0);
    EXPECT_FALSE(CCellMoveAction(player, {3, 2}).isBlocking());
    player->setTurnCount(1);
    EXPECT_TRUE(CCellMoveAction(player, {4, 2}).isBlocking());
}

TEST_F(CellMove, AnItemWithAChoiceOpensTheMoveWindowAndTheDashKeyClosesIt) {
    auto item = kit.addFloorItem({3, 2});
    item->getItemStatus().setAnotherOption(2);
    actions->pushAction(std::make_shared<CCellMoveAction>(player, CPoint{3, 2}));
    // Seven frames cover the slide and the rest let the window open and update. runFrames() would
    // not do here: the open window keeps the queue busy, so it would run on to its cap.
    for (int i = 0; i < 12; ++i) {
        frame();
    }
    const auto windows = kit.sceneSide().windows();
    ASSERT_EQ(windows.size(), 1u);
    const auto& window = *windows[0];
    EXPECT_EQ(window.frameStyle, 0);
    EXPECT_EQ(window.title, u"移動");
    EXPECT_TRUE(window.showTitle);
    EXPECT_EQ(window.windowMode, IGeneralWindow::WindowMode_List);
    ASSERT_EQ(window.items.size(), 2u);
    EXPECT_EQ(window.items[0].text, u"すすむ");
    EXPECT_EQ(window.items[1].text, u"閉じる");
    EXPECT_EQ(window.selectedIndex, 0);
    EXPECT_EQ(window.x, 520.0f);
    EXPECT_EQ(window.y, 90.0f);
    EXPECT_EQ(window.width, 250.0f);
    EXPECT_EQ(window.height, 190.0f);
    EXPECT_GT(window.updates, 0);
    EXPECT_TRUE(actions->isBusy());

    // The key was up in all the frames before, so this sample is a fresh push and a single frame
    // closes the window.
    hands.hold({kDashKey});
    frame();
    EXPECT_FALSE(actions->isBusy());
    EXPECT_TRUE(player->getItemList().empty()) << "closed without using the item";
    EXPECT_EQ(playerLayerCalls(), (Lines{"PlayerLayer cancelMove"}));
}

// Dashing onto such an item: the dash key held on through the step is no push, so the window
// stays open until the key is pushed anew.
TEST_F(CellMove, ADashKeyHeldThroughTheStepLeavesTheChoiceWindowOpen) {
    kit.addFloorItem({3, 2})->getItemStatus().setAnotherOption(2);
    hands.hold({kDashKey});
    // One sample before the step is enough to put the push in the past; the frames below see the
    // key held on.
    hands.step();
    actions->pushAction(std::make_shared<CCellMoveAction>(player, CPoint{3, 2}));
    for (int i = 0; i < 12; ++i) {
        frame();
    }
    EXPECT_EQ(kit.sceneSide().windows().size(), 1u);
    EXPECT_TRUE(actions->isBusy()) << "held on, not pushed";
    // The release needs a frame of its own. Without that sample the next hold would merely
    // continue the old one and count as no push.
    hands.hold({});
    frame();
    EXPECT_TRUE(actions->isBusy());
    hands.hold({kDashKey});
    frame();
    EXPECT_FALSE(actions->isBusy());
}

// A shop ID on the item leads to the item menu instead of a pick-up, so the move is cancelled and
// the pack stays empty.
TEST_F(CellMove, AShopItemOpensTheItemMenuUnlessTheDashKeyIsHeld) {
    auto item = kit.addFloorItem({3, 2});
    item->getItemStatus().setShopItemID(4);
    runMove(*player, {3, 2});
    EXPECT_EQ(kit.sceneSide().layers(), (Lines{"ItemMenuLayer Script/UI/ItemMenu.lua"}));
    EXPECT_EQ(kit.messages().quickLogClears, 1);
    EXPECT_EQ(playerLayerCalls(), (Lines{"PlayerLayer cancelMove"}));
    EXPECT_TRUE(player->getItemList().empty());
}

// These tests take the item without a step, so each item is put on the cell where its taker
// already stands.
class TakeItem : public MoveFloor {};

TEST_F(TakeItem, AFullInventoryGivesBothLines) {
    // Twenty items fill the pack; the item on the floor would be the twenty-first.
    for (int i = 0; i < 20; ++i) {
        player->getItemList().push_back(kit.makeItem());
    }
    auto item = kit.addFloorItem({2, 2});
    actions->pushAction(std::make_shared<CTakeItemAction>(player, item.get(), nullptr, false));
    runFrames();
    EXPECT_EQ(lines(), (std::vector<std::u16string>{u"持ち物が一杯で持てない。",
                                                    item->getDisplayName(true) + u"の上に乗った。"}));
    EXPECT_EQ(player->getItemList().size(), 20u);
}

TEST_F(TakeItem, AnUnliftableItemStaysWithTwoLines) {
    auto item = kit.addFloorItem({2, 2});
    player->getActorStatus().setStabilityState(0x40);
    // Called directly and not through the queue, because the result of take() is itself under
    // test.
    CTakeItemAction take(player, item.get(), nullptr, false);
    EXPECT_FALSE(take.take());
    EXPECT_EQ(lines(),
              (std::vector<std::u16string>{item->getDisplayName(true) + u"は", u"重くて拾う事が出来ない。"}));
    EXPECT_EQ(item->getCell(), player->getCell());
}

// The pick-up went into the player's pack whoever took the item.
TEST_F(TakeItem, PickUpByAnotherActorKeepsTheItemWithTheTaker) {
    auto enemy = kit.addActor({5, 2});
    auto item = kit.addFloorItem({5, 2});
    actions->pushAction(std::make_shared<CTakeItemAction>(enemy.get(), item.get(), nullptr, false));
    runFrames();
    EXPECT_TRUE(player->getItemList().empty());
    ASSERT_EQ(enemy->getItemList().size(), 1u);
    EXPECT_EQ(enemy->getItemList()[0], item);
    EXPECT_TRUE(lines().empty()) << "only the player's pick-up is announced";
    // Once picked up, the item no longer belongs to a cell.
    EXPECT_EQ(item->getCell(), nullptr);
}

class TimerAction : public MoveFloor {};

// Half a second at SetUp's 1/60 second a frame makes 30 updates, and the timer blocks the queue
// meanwhile.
TEST_F(TimerAction, HalfASecondEndsAfterThirtyUpdates) {
    actions->pushAction(std::make_shared<Action::CTimerAction>(0.5f));
    EXPECT_TRUE(actions->isBlocking());
    EXPECT_EQ(runFrames(), 30);
}

} // namespace
} // namespace Fenmoor::Test
