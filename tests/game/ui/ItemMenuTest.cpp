// The demo item menu ("Script/UI/ItemMenu.lua") run through the real binding tables over a
// small floor: the player's inventory drawn against a golden picture, and the items underfoot;
// a bag of any size kept on the screen and walked with the cursor keys.

#include "engine/graphics/RenderQueue.h"
#include "engine/input/VirtualKey.h"
#include "engine/thread/Singleton.h"
#include "game/core/script/ScriptError.h"
#include "game/dungeon/ItemAction.h"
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
#include "tests/support/HeldKeys.h"
#include "tests/support/TestPaths.h"
#include "tools/lua-check/FolderReaderProvider.h"

#include <gtest/gtest.h>

#include <cstdint>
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

    // The keys as a person's hands work them, frame by frame: `key` pushed (or held on for
    // `frames` frames, repeating as a held key does), then let go for a frame.
    void press(uint32_t key, uint32_t frames = 1) {
        for (uint32_t held = 1; held <= frames; ++held) {
            holdOn(*keys, std::initializer_list<uint32_t>{key}, held);
            side->updateLayers();
        }
        holdOn(*keys, std::initializer_list<uint32_t>{}, 0);
        side->updateLayers();
    }
    void press(std::initializer_list<uint32_t> keysInTurn) {
        for (uint32_t key : keysInTurn) {
            press(key);
        }
    }
    // A bag of `count` items of the four kinds in turn (their command windows differ).
    std::vector<std::shared_ptr<Item::CItem>> fillBag(int count) {
        static constexpr uint32_t kKinds[] = {100, 110011, 300, 120011};
        std::vector<std::shared_ptr<Item::CItem>> bag;
        for (int i = 0; i < count; ++i) {
            bag.push_back(makeItem(kKinds[i % 4]));
            player->addItem(bag.back());
        }
        return bag;
    }
    void openBag() {
        ASSERT_TRUE(side->pushLayer(std::make_shared<CItemMenuLayer>(player, u"Script/UI/ItemMenu.lua")));
        side->updateLayers();
    }
    // Opens the chosen item's commands and puts it down: 置く is the command before the last,
    // two presses up from the first, whatever the item allows. The item put, null for none.
    Item::CItem* putChosenItem() {
        kit->actions().pushed.clear();
        press({kDecide, kUp, kUp, kDecide});
        const auto* put = kit->actions().pushed.empty()
                              ? nullptr
                              : dynamic_cast<Action::CPutItemAction*>(kit->actions().pushed.back().get());
        return put != nullptr ? put->getItem() : nullptr;
    }

    static constexpr uint32_t kUp = 0;
    static constexpr uint32_t kDown = 2;
    static constexpr uint32_t kDecide = 5;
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

// The bag of 20 items (what a pick-up takes at most) with the cursor walked down to the last:
// the list has scrolled to show the last ten with ▲ beside its title, and the last item's
// commands stand beside its row.
TEST_F(DemoItemMenu, TheLastOfTwentyItemsWithItsCommands) {
    std::vector<std::string> errors;
    CScopedScriptErrorHandler recorder(
        [&errors](const ScriptError& error) { errors.push_back(error.message); });
    fillBag(20);
    openBag();
    for (int i = 0; i < 19; ++i) {
        press(kDown);
    }
    press(kDecide);
    EXPECT_TRUE(Tavrin::Test::matchesGolden(frame(), "item_menu_twenty_items_last_commands"));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A held arrow key runs through the list, scrolling it, and stops at the end; a new press there
// goes round to the other end.
TEST_F(DemoItemMenu, AHeldArrowStopsAtTheEndAndANewPressGoesRound) {
    std::vector<std::string> errors;
    CScopedScriptErrorHandler recorder(
        [&errors](const ScriptError& error) { errors.push_back(error.message); });
    const auto bag = fillBag(25);

    openBag();
    press(kDown, 300); // long enough to run past the end several times over, were it to go round
    EXPECT_EQ(putChosenItem(), bag.back().get()) << "held down";

    openBag();
    press(kDown, 300);
    press(kDown);
    EXPECT_EQ(putChosenItem(), bag.front().get()) << "held down, then pressed again";

    openBag();
    press(kUp, 30); // the push goes round to the last, the repeats walk up from it
    EXPECT_EQ(putChosenItem(), bag[bag.size() - 3].get()) << "held up";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The pixels drawn beyond the game's 800 x 600 screen on a larger canvas.
int drawnOffScreen(const Tavrin::Platform::Frame& frame) {
    int drawn = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if ((x >= 800 || y >= 600) &&
                frame.argb[static_cast<size_t>(y * frame.width + x)] != WindowCanvas::kBackground) {
                ++drawn;
            }
        }
    }
    return drawn;
}

struct BagCase {
    const char* name;
    int items;
};

// The menu on a canvas larger than the screen, so that what would leave it shows.
class DemoItemMenuOnScreen : public DemoItemMenu, public testing::WithParamInterface<BagCase> {
protected:
    void SetUp() override {
        setUp(std::filesystem::path(Tavrin::Test::sourceDir()) / "content", WindowCanvas::windowFontDir(),
              1000, 1300);
    }
};

// From an empty bag to more than a pick-up takes, with the cursor on the first item and on the
// last: the list, its marks and the chosen item's commands are drawn on the screen and nowhere
// else, and the chosen item is the one its commands act on.
TEST_P(DemoItemMenuOnScreen, EveryWindowStaysOnTheScreenAndActsOnTheChosenItem) {
    std::vector<std::string> errors;
    CScopedScriptErrorHandler recorder(
        [&errors](const ScriptError& error) { errors.push_back(error.message); });
    const int count = GetParam().items;
    const auto bag = fillBag(count);

    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "on the last item" : "on the first item");
        openBag();
        for (int i = 0; last && i + 1 < count; ++i) {
            press(kDown);
        }
        EXPECT_EQ(drawnOffScreen(frame()), 0) << "the list";
        press(kDecide);
        EXPECT_EQ(drawnOffScreen(frame()), 0) << "the commands";
        side->clearLayers();
        if (count > 0) {
            openBag();
            for (int i = 0; last && i + 1 < count; ++i) {
                press(kDown);
            }
            EXPECT_EQ(putChosenItem(), (last ? bag.back() : bag.front()).get());
        }
        side->clearLayers();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

constexpr BagCase kBagCases[] = {
    {"Empty", 0},           {"OneItem", 1},          {"TwoItems", 2},     {"NineItems", 9},
    {"TenItems", 10},       {"ElevenItems", 11},     {"TwelveItems", 12}, {"TwentyItems", 20},
    {"TwentyOneItems", 21}, {"TwentyFiveItems", 25},
};
INSTANTIATE_TEST_SUITE_P(Bags, DemoItemMenuOnScreen, testing::ValuesIn(kBagCases),
                         [](const testing::TestParamInfo<BagCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace Fenmoor::Test
