// The demo item menu ("Script/UI/ItemMenu.lua") run through the real binding tables over a
// small floor: the player's inventory drawn against a golden picture, and the items underfoot.

#include "engine/graphics/RenderQueue.h"
#include "engine/input/VirtualKey.h"
#include "engine/thread/Singleton.h"
#include "game/core/script/ScriptError.h"
#include "game/dungeon/TakeItemAction.h"
#include "game/item/Item.h"
#include "game/item/ItemFactory.h"
#include "game/script/GameManagerScriptHost.h"
#include "game/script/ScriptTableFactory.h"
#include "game/ui/GameSceneSide.h"
#include "game/ui/ItemMenuLayer.h"
#include "tests/game/ui/ItemMenuStage.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestPaths.h"
#include "tools/lua-check/FolderReaderProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

using SceneLayer::CGameSceneSide;
using SceneLayer::CItemMenuLayer;

// A 3 x 3 room with the player in its middle, the demo game's scripts and item definitions, and
// the game's scene side with its layer stack; the canvas draws what the layers queue.
class DemoItemMenu : public testing::Test, protected ItemMenuStage {
protected:
    void SetUp() override { setUp(std::filesystem::path(Tavrin::Test::sourceDir()) / "content"); }
    void TearDown() override { tearDown(); }

    std::shared_ptr<Item::CItem> makeItem(uint32_t itemID) {
        std::shared_ptr<Item::CItem> item = items->createItem(itemID);
        EXPECT_NE(item, nullptr) << itemID;
        return item;
    }
    // One frame: the layers' update with these keys pushed, then their draw and the queue they
    // filled, painted on the canvas.
    Tavrin::Platform::Frame frame(std::initializer_list<uint32_t> pushed = {}) {
        update(pushed);
        Tavrin::Graphics::TvRenderQueue& queue = *game->getRenderQueue();
        queue.clear();
        side->drawLayers();
        queue.sort();
        return canvas->paint([&queue] { queue.execute(); });
    }
};

// The inventory with the equipped sword marked; deciding the sword opens its command window
// (外す, 置く, 投げる) in the second frame style beside the list.
TEST_F(DemoItemMenu, TheInventoryWithTheCommandWindowOfTheEquippedSword) {
    std::vector<std::string> errors;
    CScopedScriptErrorHandler recorder(
        [&errors](const ScriptError& error) { errors.push_back(error.message); });
    const std::shared_ptr<Item::CItem> sword = makeItem(110011);
    for (const auto& item : {sword, makeItem(120011), makeItem(100), makeItem(300)}) {
        player->addItem(item);
    }
    player->setEquippedWeaponItem(sword.get());

    ASSERT_TRUE(side->pushLayer(std::make_shared<CItemMenuLayer>(player, u"Script/UI/ItemMenu.lua")));
    frame();
    EXPECT_TRUE(Tavrin::Test::matchesGolden(frame({5}), "item_menu_inventory"));
    EXPECT_EQ(side->getLayerCount(), 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Eating the rice ball from the inventory is a deed of the player's: it uses her turn, and the
// menu closes.
TEST_F(DemoItemMenu, UsingAnItemEndsTheOwnersTurn) {
    std::vector<std::string> errors;
    CScopedScriptErrorHandler recorder(
        [&errors](const ScriptError& error) { errors.push_back(error.message); });
    player->addItem(makeItem(100));
    player->setTurnState(Dungeon::CTurn::TurnState_Entered);

    ASSERT_TRUE(side->pushLayer(std::make_shared<CItemMenuLayer>(player, u"Script/UI/ItemMenu.lua")));
    frame();
    frame({5}); // the rice ball: its command window, 使う first
    EXPECT_EQ(player->getTurnState(), Dungeon::CTurn::TurnState_Entered) << "choosing is not a deed";
    frame();
    frame({5}); // 使う
    frame();
    EXPECT_EQ(player->getTurnState(), Dungeon::CTurn::TurnState_Waiting);
    EXPECT_EQ(side->getLayerCount(), 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Without an owner the menu lists what lies on the player's cell, titled 足元: the rice ball
// underfoot, not the potion on the next cell.
TEST_F(DemoItemMenu, WithoutAnOwnerTheItemOnThePlayersCellIsListed) {
    std::vector<std::string> errors;
    CScopedScriptErrorHandler recorder(
        [&errors](const ScriptError& error) { errors.push_back(error.message); });
    for (const auto& [itemID, at] :
         {std::pair{100u, Dungeon::CPoint{2, 2}}, std::pair{300u, Dungeon::CPoint{1, 2}}}) {
        const std::shared_ptr<Item::CItem> item = makeItem(itemID);
        kit->dungeon().getFloorItems().push_back(item);
        ASSERT_TRUE(kit->dungeon().forcePutCellObject(item.get(), at));
    }

    ASSERT_TRUE(side->pushLayer(side->createItemMenuLayer(u"Script/UI/ItemMenu.lua")));
    EXPECT_TRUE(Tavrin::Test::matchesGolden(frame(), "item_menu_underfoot"));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The item underfoot offers 拾う first (how goods of a shop are taken); choosing it queues the
// player's take of that item and uses her turn.
TEST_F(DemoItemMenu, TakingTheItemUnderfootQueuesThePlayersTake) {
    std::vector<std::string> errors;
    CScopedScriptErrorHandler recorder(
        [&errors](const ScriptError& error) { errors.push_back(error.message); });
    const std::shared_ptr<Item::CItem> shield = makeItem(120011);
    kit->dungeon().getFloorItems().push_back(shield);
    ASSERT_TRUE(kit->dungeon().forcePutCellObject(shield.get(), {2, 2}));
    player->setTurnState(Dungeon::CTurn::TurnState_Entered);

    ASSERT_TRUE(side->pushLayer(side->createItemMenuLayer(u"Script/UI/ItemMenu.lua")));
    frame();
    frame({5}); // the shield: its command window, 拾う first
    frame();
    frame({5}); // 拾う
    frame();
    ASSERT_EQ(kit->actions().pushed.size(), 1u);
    const auto* take = dynamic_cast<Action::CTakeItemAction*>(kit->actions().pushed[0].get());
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->getItem(), shield.get());
    EXPECT_EQ(player->getTurnState(), Dungeon::CTurn::TurnState_Waiting);
    EXPECT_EQ(side->getLayerCount(), 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
} // namespace Fenmoor::Test
