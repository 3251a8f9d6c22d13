/*
 * Drives the player layer with held keys, frame by frame, over small floors drawn as text, and
 * checks what each frame did to the player's cell, facing, turn and animation speed. A test lays
 * its floor first, then holds keys through turn() or turns(); how many frames a key has been held
 * decides whether a single key acts, while a pair of direction keys acts at once. Dashing shows in
 * two places, the layer's own state and a global flag in Dungeon, and the tests check both because
 * they can differ. The playback tests at the end add a second set of keys, the viewer's live ones,
 * beside the game's own.
 */
#include "PlayerLayerTestSupport.h"

#include "game/data/replay/ReplayController.h"
#include "game/dungeon/CellMoveAction.h"
#include "game/dungeon/DashFlag.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/MiniMapRenderer.h"
#include "game/ui/GameMenu.h"
#include "tests/support/ScratchDirectory.h"

namespace Fenmoor::Test {
namespace {

using Dungeon::CPoint;
using Layer = SceneLayer::CPlayerLayer;
using SceneLayer::CGameMenu;

constexpr uint32_t kUp = Layer::Key_Up;
constexpr uint32_t kRight = Layer::Key_Right;
constexpr uint32_t kDown = Layer::Key_Down;
constexpr uint32_t kLeft = Layer::Key_Left;
constexpr uint32_t kDash = Layer::Key_Dash;
constexpr uint32_t kAttack = Layer::Key_Attack;

// Numbers put straight into the player's condition set; they have to agree with the ones the layer
// looks for, or the condition tests exercise an unaffected player.
constexpr int32_t kConfusion = 1;
constexpr int32_t kBlind = 5;
constexpr int32_t kStarvation = 9;

// The walkable cells run from 1 to 5 on both axes, so a player at {3, 3} has eight free
// neighbours. x grows to the right and y downwards: a step up lowers y.
const std::vector<std::string> kOpenFloor = {
    "#######", //
    "#.....#", //
    "#.....#", //
    "#.....#", //
    "#.....#", //
    "#.....#", //
    "#######",
};

// --- walking ---

TEST_F(PlayerLayerTest, ASingleKeyWaitsFourFramesForASecondKeyThenSteps) {
    makeFloor(kOpenFloor, {3, 3});
    turns(4, {kRight}); // hold counts 0 to 3
    EXPECT_EQ(at(), (CPoint{3, 3})) << "a tap under four frames does not move";
    EXPECT_TRUE(waiting());
    EXPECT_EQ(kit->actions().pushed.size(), 0u);
    // The fifth frame brings the hold count to 4, which is when a lone key gives up waiting for a
    // partner.
    turn({kRight});
    EXPECT_EQ(at(), (CPoint{4, 3}));
    EXPECT_FALSE(waiting()) << "the step ends the turn";
    EXPECT_EQ(layer->getLastMoveDirection(), 2);
    EXPECT_EQ(player->getAnimationSpeed(), 1.0f);
}

struct DiagonalCase {
    std::string name;
    std::vector<uint32_t> keys;
    CPoint to;
    // Directions count clockwise from north at 0, so east is 2, south 4 and west 6; the odd
    // numbers are the diagonals.
    int32_t direction;
};

class PlayerLayerDiagonals : public PlayerLayerTest, public testing::WithParamInterface<DiagonalCase> {};

TEST_P(PlayerLayerDiagonals, TwoKeysStepDiagonallyAtOnce) {
    makeFloor(kOpenFloor, {3, 3});
    // A single frame is enough here: with both keys down there is no second key left to wait for.
    turn(GetParam().keys);
    EXPECT_EQ(at(), GetParam().to);
    EXPECT_EQ(layer->getLastMoveDirection(), GetParam().direction);
}

INSTANTIATE_TEST_SUITE_P(Pairs, PlayerLayerDiagonals,
                         testing::Values(DiagonalCase{"NorthEast", {kUp, kRight}, {4, 2}, 1},
                                         DiagonalCase{"SouthEast", {kDown, kRight}, {4, 4}, 3},
                                         DiagonalCase{"SouthWest", {kDown, kLeft}, {2, 4}, 5},
                                         DiagonalCase{"NorthWest", {kUp, kLeft}, {2, 2}, 7}),
                         [](const testing::TestParamInfo<DiagonalCase>& info) { return info.param.name; });

TEST_F(PlayerLayerTest, NothingHappensWhileTheLayerIsNotFocusedOrThePlayerIsNotWaiting) {
    makeFloor(kOpenFloor, {3, 3});
    layer->setFocused(false);
    // A pair would step in its first frame, so a player who stays put was held back by the missing
    // focus and not by the four-frame wait.
    turn({kUp, kRight});
    EXPECT_EQ(at(), (CPoint{3, 3}));
    layer->setFocused(true);
    // The frame is played by hand so that the turn state can be set right before the layer is
    // asked. TurnState_Waiting is the state in which the player takes no input, the opposite of
    // what the waiting() helper tells.
    device.held = {kUp, kRight};
    keys->update();
    player->setTurnState(Dungeon::CTurn::TurnState_Waiting);
    layer->onPlayerTurn(kit->actions());
    EXPECT_EQ(at(), (CPoint{3, 3}));
}

TEST_F(PlayerLayerTest, ARefusedStepKeepsTheTurn) {
    makeFloor(kOpenFloor, {1, 1});
    // From {1, 1} this aims at {0, 0}, a wall.
    turn({kUp, kLeft}); // into the corner wall
    EXPECT_EQ(at(), (CPoint{1, 1}));
    EXPECT_TRUE(waiting());
}

TEST_F(PlayerLayerTest, ConfusionSendsTheStepToARandomNeighbour) {
    makeFloor(kOpenFloor, {3, 3});
    player->conditions.insert(kConfusion);
    // Each draw less one gives the offset on one axis: 0 and 2 become -1 and +1, which takes the
    // player from {3, 3} to {2, 4} although the key says east.
    kit->scriptRandom({0, 2}); // dx -1, dy +1
    turns(5, {kRight});
    EXPECT_EQ(at(), (CPoint{2, 4}));
    // One draw per axis, for the step alone: the four frames of waiting before it must draw
    // nothing, or a scripted sequence would be shifted.
    EXPECT_EQ(kit->randomDrawCount(), 2u);
    EXPECT_EQ(layer->getLastMoveDirection(), 2) << "the chosen direction stays";

    kit->scriptRandom({1, 1}); // dx 0, dy 0: the step goes nowhere
    turn({kUp, kRight});
    EXPECT_EQ(at(), (CPoint{2, 4}));
}

TEST_F(PlayerLayerTest, AConfusedAttackFacesARandomDirection) {
    makeFloor(kOpenFloor, {3, 3});
    player->conditions.insert(kConfusion);
    // Unlike a confused step, the attack takes one draw and uses it directly as the direction.
    kit->scriptRandom({5});
    turn({kAttack});
    EXPECT_EQ(player->direction, 5);
    EXPECT_EQ(kit->randomDrawCount(), 1u);
}

TEST_F(PlayerLayerTest, TheEndTurnRequestEndsTheNextFrameOfTheTurn) {
    makeFloor(kOpenFloor, {3, 3});
    layer->requestEndTurn();
    // No key is held, so only the request can have ended the turn. The flag is cleared as it is
    // served, which is why the second empty frame leaves the turn open.
    turn({});
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(layer->isEndTurnRequested());
    turn({});
    EXPECT_TRUE(waiting()) << "the request is used up";
}

// --- resting ---

TEST_F(PlayerLayerTest, RestingPassesTheTurnFastAndDashesOnlyWithNobodyInSight) {
    makeFloor(kOpenFloor, {3, 3});
    // Dash and attack held together mean resting; neither key does its own work.
    turn({kDash, kAttack});
    EXPECT_FALSE(waiting());
    EXPECT_EQ(player->getAnimationSpeed(), 3.0f);
    EXPECT_TRUE(layer->isFastWait());
    EXPECT_TRUE(Dungeon::isDashing());
    turn({});
    EXPECT_EQ(player->getAnimationSpeed(), 1.0f) << "the next frame slows down again";

    kit->addActor({4, 3});
    // The flag is global and the first rest raised it, so it is lowered by hand; otherwise a
    // leftover could be mistaken for the second rest's doing.
    Dungeon::setDashing(false);
    turn({kDash, kAttack});
    EXPECT_FALSE(waiting());
    EXPECT_EQ(player->getAnimationSpeed(), 3.0f);
    EXPECT_FALSE(Dungeon::isDashing()) << "an enemy in sight";
}

TEST_F(PlayerLayerTest, AStarvingPlayerCanNeitherRestNorDash) {
    makeFloor(kOpenFloor, {1, 3});
    player->conditions.insert(kStarvation);
    turn({kDash, kAttack});
    EXPECT_FALSE(layer->isFastWait());
    EXPECT_NE(player->getAnimationSpeed(), 3.0f);
    // A dash also begins with one ordinary step after five frames, so the cell alone would not
    // tell the two apart; the flags checked below do.
    turns(5, {kDash, kRight});
    EXPECT_EQ(at(), (CPoint{2, 3})) << "a plain step";
    EXPECT_FALSE(layer->isDashing());
    EXPECT_FALSE(Dungeon::isDashing());
}

// --- dashing ---

struct DashCase {
    std::string name;
    std::vector<std::string> plan;
    // Cells of further actors, placed before the first key is held.
    std::vector<CPoint> enemies;
    // Where the run east from {1, 1} has to end.
    CPoint stop;
};

class PlayerLayerDash : public PlayerLayerTest, public testing::WithParamInterface<DashCase> {};

TEST_P(PlayerLayerDash, StopsThenWaitsForTheKeysToBeReleased) {
    makeFloor(GetParam().plan, {1, 1});
    for (CPoint enemy : GetParam().enemies) {
        kit->addActor(enemy);
    }
    // The first step still needs the full wait for a single key; the dash then carries on from {2,
    // 1}.
    turns(5, {kDash, kRight});
    EXPECT_EQ(at(), (CPoint{2, 1}));
    EXPECT_TRUE(layer->isDashing());
    EXPECT_TRUE(Dungeon::isDashing());
    EXPECT_TRUE(layer->isReleaseLatched());
    // One cell per turn, without the four-frame wait, until it stops.
    turns(12, {kDash, kRight});
    // The runs need at most three more steps, so most of the twelve frames pass with the keys
    // still down after the stop. They show that a finished dash does not start again by itself.
    EXPECT_EQ(at(), GetParam().stop);
    EXPECT_FALSE(layer->isDashing());

    // Eight frames are more than the five a fresh step needs, so it is the release latch that
    // keeps the player in place. Letting go of the dash key alone does not open it.
    turns(8, {kRight});
    EXPECT_EQ(at(), GetParam().stop) << "no step while a direction key is still held";
    turn({});
    EXPECT_FALSE(layer->isReleaseLatched());
    EXPECT_FALSE(Dungeon::isDashing());
    EXPECT_EQ(player->getAnimationSpeed(), 1.0f);
}

// Each plan has one reason to stop. The branch opens southwards at x = 4 and the run halts on that
// very cell; the entrance case halts at x = 4, the last cell before the 'o' cells; the actor at x
// = 6 halts it one cell short, at 5; and in the last plan the wall at x = 5 refuses the move from
// 4.
INSTANTIATE_TEST_SUITE_P(Stops, PlayerLayerDash,
                         testing::Values(DashCase{"AtABranch",
                                                  {"#########", //
                                                   "#.......#", //
                                                   "####.####", //
                                                   "#########"},
                                                  {},
                                                  {4, 1}},
                                         DashCase{"AtARoomEntrance",
                                                  {"##########", //
                                                   "#....oooo#", //
                                                   "##########"},
                                                  {},
                                                  {4, 1}},
                                         DashCase{"NextToAnObjectInFront",
                                                  {"#########", //
                                                   "#.......#", //
                                                   "#########"},
                                                  {{6, 1}},
                                                  {5, 1}},
                                         DashCase{"AtARefusedMove",
                                                  {"######", //
                                                   "#....#", //
                                                   "######"},
                                                  {},
                                                  {4, 1}}),
                         [](const testing::TestParamInfo<DashCase>& info) { return info.param.name; });

TEST_F(PlayerLayerTest, ALogMessageStopsADash) {
    makeFloor({"##########", "#........#", "##########"}, {1, 1});
    auto log = std::make_shared<Dungeon::CMessageManager>();
    kit->dungeon().setMessageManager(log);
    // The layer listens to the log it was built with: build it again over the real one.
    layer = std::make_shared<Layer>(kit->dungeon(), *player);
    // The rebuilt layer starts afresh, so it needs its setup and the focus again before it takes
    // keys.
    layer->setup();
    layer->setFocused(true);
    // Five frames for the first step to {2, 1}, and the sixth dashes on to {3, 1}.
    turns(6, {kDash, kRight});
    EXPECT_EQ(at(), (CPoint{3, 1}));
    log->addMessage(Dungeon::CMessageManager::kKindLine, u"ミオは何かを踏んだ。");
    EXPECT_FALSE(layer->isDashing());
    EXPECT_FALSE(Dungeon::isDashing());
    EXPECT_EQ(player->getAnimationSpeed(), 1.0f);
    // The keys were never let go since the message, so the latch still holds and five more frames
    // bring no step.
    turns(5, {kDash, kRight});
    EXPECT_EQ(at(), (CPoint{3, 1}));
    // The log outlives the layer here. A message added afterwards must not reach a listener that
    // is gone; getting through the call is the whole check.
    layer.reset();
    log->addMessage(Dungeon::CMessageManager::kKindLine, u"もう誰も聞いていない。");
}

TEST_F(PlayerLayerTest, ResetMoveStateAndCancelMoveClearWhatTheirCallersExpect) {
    makeFloor({"##########", "#........#", "##########"}, {1, 1});
    turns(6, {kDash, kRight});
    ASSERT_TRUE(layer->isDashing());
    // Raised only so that cancelMove has a pending request to clear.
    layer->requestEndTurn();
    // cancelMove clears what the layer itself keeps: dash, latch, dash room and request. The
    // global flag and the player's speed stay until resetMoveState, so a caller that needs those
    // back to normal must use the latter.
    layer->cancelMove();
    EXPECT_FALSE(layer->isDashing());
    EXPECT_FALSE(layer->isReleaseLatched());
    EXPECT_EQ(layer->getDashRoom(), nullptr);
    EXPECT_FALSE(layer->isEndTurnRequested());
    EXPECT_TRUE(Dungeon::isDashing()) << "cancelMove leaves the dash flag";
    EXPECT_EQ(player->getAnimationSpeed(), 3.0f) << "and the speed";

    layer->resetMoveState();
    EXPECT_FALSE(Dungeon::isDashing());
    EXPECT_EQ(player->getAnimationSpeed(), 1.0f);
}

// --- turning ---

TEST_F(PlayerLayerTest, TheTurnKeyFacesTheNextVisibleNeighbourClockwise) {
    makeFloor(kOpenFloor, {3, 3});
    kit->addActor({3, 2});                    // north: the facing is skipped
    kit->addActor({2, 4})->setVisible(false); // south-west, unseen
    kit->addActor({2, 3});                    // west
    player->direction = 0;
    // The search begins one step clockwise of the facing: 1 to 4 are empty, 5 holds the unseen
    // actor and is passed over, and 6 is the first visible one.
    turn({Layer::Key_Turn});
    EXPECT_EQ(player->direction, 6);
    EXPECT_EQ(layer->getInputState(), Layer::InputState_Turn);
    EXPECT_TRUE(waiting()) << "turning uses no turn";
    // The key is let go for a frame so that the next one counts as a new press.
    turn({});
    EXPECT_EQ(layer->getInputState(), Layer::InputState_Idle);

    turn({Layer::Key_Turn});
    EXPECT_EQ(player->direction, 0) << "from west the next clockwise is north";
}

TEST_F(PlayerLayerTest, TheTurnKeyChangesNothingWithoutANeighbourOrForTheBlind) {
    makeFloor(kOpenFloor, {3, 3});
    player->direction = 4;
    turn({Layer::Key_Turn});
    EXPECT_EQ(player->direction, 4);
    turn({});

    // Now there is a neighbour to turn to, so only the blindness can keep the facing at 4.
    kit->addActor({4, 3});
    player->conditions.insert(kBlind);
    turn({Layer::Key_Turn});
    EXPECT_EQ(player->direction, 4);
}

TEST_F(PlayerLayerTest, TurnModeTurnsOnceWhenASingleKeyReachesFourFrames) {
    makeFloor(kOpenFloor, {3, 3});
    player->direction = 0;
    turn({Layer::Key_Turn});
    // No actor stands near, so entering turn mode leaves the facing at 0 and any change has to
    // come from the direction key.
    turns(4, {Layer::Key_Turn, kDown}); // hold counts 0 to 3
    EXPECT_EQ(player->direction, 0);
    turn({Layer::Key_Turn, kDown});
    EXPECT_EQ(player->direction, 4);
    // Put back by hand, since a second turn to 4 would otherwise go unseen.
    player->direction = 0;
    turns(5, {Layer::Key_Turn, kDown});
    EXPECT_EQ(player->direction, 0) << "not again while the key stays down";
    turn({Layer::Key_Turn, kUp, kRight});
    EXPECT_EQ(player->direction, 1) << "a pair turns at once";
    EXPECT_EQ(at(), (CPoint{3, 3}));
    EXPECT_TRUE(waiting());
}

TEST_F(PlayerLayerTest, DiagonalModeStepsOnlyOnKeyPairs) {
    makeFloor(kOpenFloor, {3, 3});
    turn({Layer::Key_Diagonal});
    EXPECT_EQ(layer->getInputState(), Layer::InputState_Diagonal);
    // Six frames would be enough for a plain step, so the diagonal key is what suppresses it.
    turns(6, {Layer::Key_Diagonal, kRight});
    EXPECT_EQ(at(), (CPoint{3, 3}));
    turn({Layer::Key_Diagonal, kDown, kLeft});
    EXPECT_EQ(at(), (CPoint{2, 4}));
    EXPECT_FALSE(waiting());
    turn({});
    EXPECT_EQ(layer->getInputState(), Layer::InputState_Idle);
}

TEST_F(PlayerLayerTest, TheMapViewHidesTheHudAndVeilsTheFloorWhileItsKeyIsHeld) {
    makeFloor(kOpenFloor, {3, 3});
    // The test needs the mini map and the floor view in place, as it reads the veil from the
    // renderer.
    kit->dungeon().createMapRenderer();
    kit->dungeon().setupFloorView();
    const Dungeon::CMiniMapRenderer& miniMap = *kit->dungeon().getMiniMapRenderer();
    turn({Layer::Key_Map});
    EXPECT_EQ(layer->getInputState(), Layer::InputState_MapView);
    turn({Layer::Key_Map});
    EXPECT_FALSE(kit->dungeon().isHudVisible());
    EXPECT_TRUE(miniMap.isVeiled());
    EXPECT_FALSE(miniMap.isShown()) << "the show flag would override the script's force-hide";
    turn({});
    EXPECT_EQ(layer->getInputState(), Layer::InputState_Idle);
    EXPECT_TRUE(kit->dungeon().isHudVisible());
    EXPECT_FALSE(miniMap.isVeiled());
}

TEST_F(PlayerLayerTest, TheMenuKeyOpensTheRootMenuUntilItsStackIsEmpty) {
    makeFloor(kOpenFloor, {3, 3});
    std::vector<int32_t> sounds;
    // Set before the menu key is pressed so that the opening sound is recorded too.
    layer->getGameMenu()->setSoundPlayer([&sounds](int32_t index) { sounds.push_back(index); });
    turn({Layer::Key_Menu});
    EXPECT_EQ(layer->getInputState(), Layer::InputState_Menu);
    EXPECT_EQ(layer->getGameMenu()->getStackSize(), 1u);
    EXPECT_EQ(kit->messages().quickLogClears, 1);
    EXPECT_EQ(sounds, std::vector<int32_t>{CGameMenu::kSoundDecide});
    // Long enough for a step if the layer still read the direction keys itself.
    turns(5, {kRight});
    EXPECT_EQ(at(), (CPoint{3, 3})) << "the menu has the keys";
    // Inside the menu the dash key acts as cancel. The emptied stack is noticed on a later frame,
    // hence the empty turn before the state is checked.
    turn({kDash}); // closes the root menu
    EXPECT_EQ(layer->getGameMenu()->getStackSize(), 0u);
    turn({});
    EXPECT_EQ(layer->getInputState(), Layer::InputState_Idle);
}

// --- playback ---

class PlayerLayerPlayback : public PlayerLayerTest {
protected:
    void startPlayback() {
        auto controller = std::make_unique<Replay::CReplayController>(*game);
        // The game takes over the controller in the next line; this plain pointer is for the
        // checks and is valid only until TearDown takes the controller away again.
        replay = controller.get();
        game->setReplayControl(std::move(controller));
        // Gives the playback some frames to run through; their contents do not matter to these
        // tests.
        replay->getReplayInfo()->getFrames().resize(3);
        ASSERT_TRUE(replay->startPlayback());
        // The game keys are the recording's; the viewer holds the live ones.
        game->setLiveVirtualKey(makeKeys(live));
        liveKeys = game->getLiveVirtualKey();
    }
    void TearDown() override {
        if (game != nullptr) {
            // The controller was built on a reference to the game, so it goes before the base
            // class takes the game down.
            game->setReplayControl(nullptr);
        }
        PlayerLayerTest::TearDown();
    }
    // One press of a viewer's key: the layer is updated once while it is held, then the keys are
    // updated again with nothing held, so that the next call is a new press even for the same key.
    void press(std::initializer_list<uint32_t> held) {
        live.held = held;
        liveKeys->update();
        layer->update();
        live.held.clear();
        liveKeys->update();
    }

    Tavrin::Test::ScratchDirectory directory;
    Replay::CReplayController* replay = nullptr;
    // The device behind the viewer's keys, apart from `device`, which feeds the game's own.
    HeldKeys live;
    std::shared_ptr<Tavrin::InputSystem::TvVirtualKey> liveKeys;
};

TEST_F(PlayerLayerPlayback, SpeedKeysStepThroughTheFiveSpeedsReadFromTheLiveKeys) {
    makeFloor(kOpenFloor, {3, 3});
    startPlayback();
    press({kLeft});
    EXPECT_EQ(replay->getSpeedIndex(), 0u) << "the slowest stays";
    press({kRight});
    press({kUp});
    EXPECT_EQ(replay->getSpeedIndex(), 2u);
    press({kDown});
    EXPECT_EQ(replay->getSpeedIndex(), 1u);
    // Jumps to the last of the five speeds, index 4, so that one more step up has to wrap to 0.
    // Stepping down from 0 does not wrap, as checked above.
    replay->setPlaybackSpeed(4);
    press({kRight});
    EXPECT_EQ(replay->getSpeedIndex(), 0u) << "the fastest wraps to the slowest";

    // The recorded keys do not count.
    device.held = {kRight, kDash};
    // Had these keys been read, right would have raised the index to 1 or dash would have stopped
    // the playback.
    keys->update();
    layer->update();
    EXPECT_EQ(replay->getSpeedIndex(), 0u);
    EXPECT_EQ(replay->getPlaybackState(), Replay::CReplayController::eStatePlaying);
}

TEST_F(PlayerLayerPlayback, TheDashKeyStopsThePlaybackAndLeavesForTheResult) {
    makeFloor(kOpenFloor, {3, 3});
    startPlayback();
    press({kDash});
    EXPECT_EQ(replay->getPlaybackState(), Replay::CReplayController::eStateIdle);
    EXPECT_EQ(kit->dungeon().getJumpSceneType(), 10);
}

TEST_F(PlayerLayerPlayback, OutsidePlaybackTheKeysChangeNothing) {
    makeFloor(kOpenFloor, {3, 3});
    startPlayback();
    replay->stopPlayback();
    // With the playback stopped and the mode changed, the same live keys that work in the tests
    // above must leave the speed index and the jump scene as they were.
    replay->setMode(Replay::CReplayController::eModeRecording);
    press({kRight});
    press({kDash});
    EXPECT_EQ(replay->getSpeedIndex(), 0u);
    EXPECT_EQ(kit->dungeon().getJumpSceneType(), 0);
}

} // namespace
} // namespace Fenmoor::Test
