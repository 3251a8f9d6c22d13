// The fake floor kit itself: what it installs while it lives and takes away after.

#include "tests/support/FloorKit/FloorKit.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptReaderProvider.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

TEST(FloorKit, IsTheCurrentDungeonAndServesScriptsFromMemoryUntilItEnds) {
    // Taken before the kit installs its own provider, so the end of the test can tell that the
    // same one came back.
    const auto previousScripts = getScriptReaderProvider();
    {
        // The start cell '@' belongs to the room along with its 'o' neighbours, which is why cell
        // (1, 0) has a room below.
        CFloorKit kit({"o@o", "ooo"});
        EXPECT_EQ(CGameManager::getInstance()->getDungeon().get(), &kit.dungeon());
        EXPECT_EQ(kit.map().getRoomCount(), 1u) << "the plan's room";
        EXPECT_NE(kit.map().getCell({1, 0})->getRoom(), nullptr);

        kit.scripts().add(u"Script/Item/Herb/setup.lua", "g_animationFileName = 'Item/Herb.png'\n"
                                                         "function answer() return 42 end\n");
        CScriptController controller;
        ASSERT_TRUE(controller.load(u"Script\\item\\HERB\\setup.lua", 131072))
            << "names without case, either slash";
        // Running the script is what defines answer, so this has to come before callGetter.
        ASSERT_TRUE(controller.run());
        EXPECT_EQ(controller.callGetter("answer").getNumber(), 42.0);
        controller.terminate();
        EXPECT_FALSE(CScriptController().load(u"Script/Item/Missing/setup.lua", 131072));
    }
    // The kit was destroyed at the closing brace, which cleared the current dungeon and put the
    // earlier script provider back.
    EXPECT_EQ(CGameManager::getInstance()->getDungeon(), nullptr);
    EXPECT_EQ(getScriptReaderProvider(), previousScripts);
}

// The scene side records the floor's calls in one ordered log, the player layer's included,
// and the scenes' defaults come back when the kit ends.
TEST(FloorKit, RecordsTheSceneSideUntilItEnds) {
    {
        CFloorKit kit({"o@o", "ooo"});
        ISceneSide& side = CGameManager::getInstance()->getSceneSide();
        ASSERT_EQ(&side, &kit.sceneSide());
        side.setFadeColorType(0);
        side.startFade(ISceneSide::FadeType_Out, 0.7f);
        EXPECT_TRUE(side.isFadeActive());
        EXPECT_EQ(side.getFadeColorType(), ISceneSide::FadeColor_Black) << "a new fade is black";
        kit.sceneSide().setFadeActive(false);
        EXPECT_FALSE(side.isFadeActive());

        CFakeActor& player = kit.placePlayer({1, 0});
        const std::shared_ptr<Actor::IPlayerLayerLink> playerLayer =
            side.createPlayerLayer(kit.dungeon(), player);
        side.clearLayers();
        EXPECT_TRUE(side.pushLayer(side.createEventLayer()));
        EXPECT_TRUE(side.pushLayer(playerLayer));
        // A null layer is refused with false, yet the attempt still gets its line in the log, as
        // "pushLayer (null)", while layers() below keeps only the two accepted ones.
        EXPECT_FALSE(side.pushLayer(nullptr));
        playerLayer->cancelMove();
        EXPECT_EQ(side.createEffectList()->addScriptingEffect(u"Script/Effect/Rain", {}), 1u);
        EXPECT_EQ(kit.sceneSide().layers(), (std::vector<std::string>{"EventLayer", "PlayerLayer"}));
        EXPECT_EQ(
            kit.sceneSide().calls(),
            (std::vector<std::string>{"setFadeColorType 0", "startFade 2 0.7", "clearLayers",
                                      "pushLayer EventLayer", "pushLayer PlayerLayer", "pushLayer (null)",
                                      "PlayerLayer cancelMove", "addScriptingEffect Script/Effect/Rain 0"}));
    }
    // Fetched again because the reference taken inside the block was to the kit's scene side,
    // which is gone by now.
    ISceneSide& side = CGameManager::getInstance()->getSceneSide();
    // Without a kit the manager still returns a usable side: a CNoSceneSide that hands out a
    // non-null window and reports no fade.
    EXPECT_NE(dynamic_cast<CNoSceneSide*>(&side), nullptr);
    EXPECT_NE(side.createGeneralWindow(0), nullptr);
    EXPECT_FALSE(side.isFadeActive());
}

} // namespace
} // namespace Fenmoor::Test
