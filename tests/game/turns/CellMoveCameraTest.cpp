// The player's step moves the camera: the map view's draw offset keeps the picture still while
// the slide covers the cell, and the darkness window walks along with the player.
#include "game/core/manager/GameManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/CellMoveAction.h"
#include "game/dungeon/DashFlag.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MapRenderer.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Action::CCellMoveAction;
using Dungeon::CPoint;

// A corridor of 32-pixel cells, the player at (2, 2), a map view reset as floor set-up does.
class CellMoveCamera : public ::testing::Test {
protected:
    void SetUp() override {
        kit.dungeon().setActionManager(actions);
        game->setFrameStep(1.0f / 60.0f);
        player = &kit.placePlayer({2, 2});
        kit.dungeon().createMapRenderer();
    }
    void TearDown() override {
        Dungeon::setDashing(false);
        game->setFrameStep(0.0f);
        kit.dungeon().setActionManager(nullptr);
    }

    Dungeon::CMapRenderer& view() { return *kit.dungeon().getMapRenderer(); }
    void resetView(bool dark) {
        view().reset();
        view().setDarkFloor(dark);
        view().resetDarkness();
    }
    // One frame as the floor state runs it: the actions, then the view.
    void frame() {
        actions->update();
        view().update();
    }
    // Where the player's old cell (2, 2) lies on screen with the view's current origin.
    float oldCellScreenX() {
        return view().getFrameOrigin().x + static_cast<float>((2 - view().getViewOrigin().x) * 32);
    }

    CGameManager* game = CGameManager::getInstance();
    CFloorKit kit{{"##########", "#........#", "#........#", "#........#", "##########"}, {}, 32};
    std::shared_ptr<Action::CActionManager> actions =
        std::make_shared<Action::CActionManager>(&kit.dungeon());
    CFakeActor* player = nullptr;
};

TEST_F(CellMoveCamera, TheViewScrollsByTheRemainingOffsetAndTheLightFollowsToTheNewCell) {
    resetView(true);
    view().update();
    const float before = oldCellScreenX();
    // The window starts on the old cell: (2 * 32 + 16 - 1, 2 * 32 + 16 - 20).
    ASSERT_EQ(view().getOverlay().getCurrentCentre(), (Dungeon::CDarknessOverlay::CVector{79, 60}));

    actions->pushAction(std::make_shared<CCellMoveAction>(player, CPoint{3, 2}));
    EXPECT_EQ(view().getDrawOffset(), (Dungeon::CMapRenderer::CVector{32, 0})) << "the step begins";
    view().update();
    EXPECT_EQ(oldCellScreenX(), before) << "the view's new origin is offset back to the old picture";

    std::vector<float> offsets;
    std::vector<float> light;
    for (int i = 0; i < 7; ++i) {
        frame();
        offsets.push_back(view().getDrawOffset().x);
        light.push_back(view().getOverlay().getCurrentCentre().x);
    }
    EXPECT_EQ(offsets, (std::vector<float>{27, 22, 17, 12, 7, 2, 0}));
    EXPECT_EQ(light, (std::vector<float>{84, 89, 94, 99, 104, 109, 111}));
    EXPECT_FALSE(actions->isBusy());
    frame();
    EXPECT_EQ(view().getOverlay().getCurrentCentre(), (Dungeon::CDarknessOverlay::CVector{111, 60}))
        << "the window rests on the target cell";
    EXPECT_EQ(view().getOverlay().getStartCentre(), view().getOverlay().getCurrentCentre());
}

TEST_F(CellMoveCamera, WithoutDarknessOnlyTheViewMoves) {
    resetView(false);
    view().update();
    actions->pushAction(std::make_shared<CCellMoveAction>(player, CPoint{2, 3}));
    frame();
    EXPECT_EQ(view().getDrawOffset(), (Dungeon::CMapRenderer::CVector{0, 27}));
    EXPECT_EQ(view().getOverlay().getCurrentCentre().y, 60.0f);
    while (actions->isBusy()) {
        frame();
    }
    EXPECT_EQ(view().getOverlay().getCurrentCentre().y, 60.0f) << "the unused window stays";
    EXPECT_EQ(view().getDrawOffset(), (Dungeon::CMapRenderer::CVector{}));

    // A script's darkness request puts the window to use on a light floor.
    view().setDarkness(true);
    actions->pushAction(std::make_shared<CCellMoveAction>(player, CPoint{3, 3}));
    while (actions->isBusy()) {
        frame();
    }
    EXPECT_EQ(view().getOverlay().getStartCentre(), (Dungeon::CDarknessOverlay::CVector{111, 92}));
}

TEST_F(CellMoveCamera, AnotherActorsStepLeavesTheCameraAlone) {
    resetView(true);
    view().update();
    auto enemy = kit.addActor({5, 2});
    actions->pushAction(std::make_shared<CCellMoveAction>(enemy.get(), CPoint{6, 2}));
    EXPECT_TRUE(actions->isBusy()) << "the enemy is in sight and slides";
    while (actions->isBusy()) {
        frame();
    }
    EXPECT_EQ(view().getDrawOffset(), (Dungeon::CMapRenderer::CVector{}));
    EXPECT_EQ(view().getOverlay().getCurrentCentre(), (Dungeon::CDarknessOverlay::CVector{79, 60}));
}

TEST_F(CellMoveCamera, ADashingStepArrivesInOneFrame) {
    resetView(true);
    view().update();
    Dungeon::setDashing(true);
    actions->pushAction(std::make_shared<CCellMoveAction>(player, CPoint{3, 2}));
    frame();
    EXPECT_FALSE(actions->isBusy());
    EXPECT_EQ(view().getDrawOffset(), (Dungeon::CMapRenderer::CVector{}));
    EXPECT_EQ(view().getOverlay().getCurrentCentre(), (Dungeon::CDarknessOverlay::CVector{111, 60}));
}

} // namespace
} // namespace Fenmoor::Test
