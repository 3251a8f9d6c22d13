// A blind player: the map view draws no floor in any frame while it lasts, and the minimap is
// hidden until it ends.
#include "game/actor/condition/BlindCondition.h"
#include "engine/thread/Singleton.h"
#include "game/actor/Enemy.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/MapRenderer.h"
#include "tests/game/actor/ConditionFixture.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <memory>

namespace Fenmoor::Actor::Condition::Test {
namespace {

using Fenmoor::Test::CFloorKit;

// The base fixture for a real player on a bare 3 by 3 floor. Members are destroyed in reverse
// order, so the kit goes before the releaser lets go of the game manager.
class BlindCondition : public ::testing::Test {
protected:
    void SetUp() override {
        CGameManager::getInstance()->setFrameStep(1.0f / 60.0f);
        ASSERT_TRUE(kit.dungeon().addTurnActor(player, false));
        ASSERT_TRUE(kit.dungeon().forcePutCellObject(player.get(), {1, 1}));
        kit.dungeon().setPlayer(player.get());
        // The view is made after the player stands on its cell and is the dungeon's player,
        // because each view update is expected to reach that player's conditions.
        kit.dungeon().createMapRenderer();
        view().reset();
        view().resetDarkness();
    }

    Dungeon::CMapRenderer& view() { return *kit.dungeon().getMapRenderer(); }
    CBlindCondition& blindness(CActor& actor) {
        return *actor.getConditionController().getCondition<CBlindCondition>();
    }
    bool miniMapShown() { return kit.dungeon().getFloorData().isMiniMapShown(); }

    ReleasesGameManager releaser;
    CFloorKit kit{{"...", "...", "..."}};
    std::shared_ptr<CPlayer> player = std::make_shared<CPlayer>();
};

TEST_F(BlindCondition, ThePlayersBlindnessBlindsTheViewEveryFrameAndHidesTheMiniMapUntilItEnds) {
    blindness(*player).begin(0);
    EXPECT_FALSE(miniMapShown());
    // Several frames are needed: a flag set once by begin() would pass the first check but be gone
    // after the next update has cleared it.
    for (int frame = 0; frame < 3; ++frame) {
        view().update(); // clears the flag, then updates the player, whose blindness sets it again
        EXPECT_TRUE(view().isBlind()) << frame;
    }
    blindness(*player).end();
    EXPECT_TRUE(miniMapShown());
    // Ending brings the minimap back at once, but the view's flag falls only with the next update,
    // so one must run before it is checked.
    view().update();
    EXPECT_FALSE(view().isBlind());
}

TEST_F(BlindCondition, ABlindEnemyNeitherBlindsTheViewNorHidesTheMiniMap) {
    auto enemy = std::make_shared<CEnemy>();
    ASSERT_TRUE(kit.dungeon().addTurnActor(enemy, false));
    ASSERT_TRUE(kit.dungeon().forcePutCellObject(enemy.get(), {2, 2}));
    blindness(*enemy).begin(0);
    view().update();
    EXPECT_FALSE(view().isBlind());
    EXPECT_TRUE(miniMapShown());
}

TEST_F(BlindCondition, EndingAnInactiveBlindnessLeavesAMiniMapHiddenByAScript) {
    kit.dungeon().getFloorData().miniMapShown = 0;
    // This blindness was never begun, so end() must leave the floor's flag at 0.
    blindness(*player).end();
    EXPECT_FALSE(miniMapShown());
}

} // namespace
} // namespace Fenmoor::Actor::Condition::Test
