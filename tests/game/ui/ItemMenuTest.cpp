// The demo item menu ("Script/UI/ItemMenu.lua") run through the real binding tables over a
// small floor: the player's inventory drawn against a golden picture, and the items underfoot;
// a bag of any size kept on the screen and walked with the cursor keys.

#include "engine/graphics/RenderQueue.h"
#include "engine/input/VirtualKey.h"
#include "engine/thread/Singleton.h"
#include "game/core/common/CommonDataManager.h"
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
#include "tests/support/CountingAudio.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/HeldKeys.h"
#include "tests/support/MemoryArchive.h"
#include "tests/support/TestPaths.h"
#include "tools/lua-check/FolderReaderProvider.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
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

// A long bag with the cursor on a middle item: the list has scrolled by three rows, so that
// items lie above and below what it shows, with ▲ beside its title and ▼ under its last row.
TEST_F(DemoItemMenu, AMiddleItemOfALongBagWithBothMarks) {
    std::vector<std::string> errors;
    CScopedScriptErrorHandler recorder(
        [&errors](const ScriptError& error) { errors.push_back(error.message); });
    fillBag(25);
    openBag();
    for (int i = 0; i < 12; ++i) {
        press(kDown);
    }
    EXPECT_TRUE(Tavrin::Test::matchesGolden(frame(), "item_menu_long_bag_middle"));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Presses as a person makes them: a key held for some frames, then let go.
struct Press {
    uint32_t key;
    uint32_t frames;
};

struct EndCase {
    const char* name;
    int items;
    std::vector<Press> presses;
    int chosen; // the item the cursor ends on
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class DemoItemMenuEnds : public DemoItemMenu, public testing::WithParamInterface<EndCase> {};

// At the first item Up, and at the last Down, goes round to the other end when the key is newly
// pressed (a tap of two frames, one of 100 ms, or the first step of a long hold); a held key's
// later repeats stop there, and a new press after them goes round again.
TEST_P(DemoItemMenuEnds, ANewPressGoesRoundAndAHeldKeyStops) {
    std::vector<std::string> errors;
    CScopedScriptErrorHandler recorder(
        [&errors](const ScriptError& error) { errors.push_back(error.message); });
    const EndCase& c = GetParam();
    const auto bag = fillBag(c.items);
    openBag();
    for (const Press& p : c.presses) {
        press(p.key, p.frames);
    }
    EXPECT_EQ(putChosenItem(), bag[static_cast<size_t>(c.chosen)].get());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

constexpr uint32_t kUpKey = 0;
constexpr uint32_t kDownKey = 2;
// 90 frames (1.5 s) hold a key through its first step and the repeats at hold counts 24, 32, ...,
// 88: ten steps, more than the small bags have items, so a held key that went round at an end
// would not end where it stopped.
constexpr uint32_t kLongHold = 90;

const EndCase kEndCases[] = {
    {"UpOnTheFirstOfThreeGoesToTheLast", 3, {{kUpKey, 2}}, 2},
    {"AHundredMillisecondUpOnTheFirstGoesToTheLast", 3, {{kUpKey, 6}}, 2},
    {"DownOnTheLastOfThreeGoesToTheFirst", 3, {{kDownKey, 2}, {kDownKey, 2}, {kDownKey, 2}}, 0},
    {"AHundredMillisecondDownOnTheLastGoesToTheFirst", 3, {{kDownKey, 2}, {kDownKey, 2}, {kDownKey, 6}}, 0},
    {"AHeldDownStopsAtTheLast", 3, {{kDownKey, kLongHold}}, 2},
    {"AHeldUpStopsAtTheFirst", 3, {{kDownKey, 2}, {kDownKey, 2}, {kUpKey, kLongHold}}, 0},
    {"AHeldUpOnTheFirstGoesRoundOnceThenStops", 3, {{kUpKey, kLongHold}}, 0},
    {"ANewDownAfterAHeldOneGoesRound", 3, {{kDownKey, kLongHold}, {kDownKey, 2}}, 0},
    {"ANewUpAfterAHeldOneGoesRound", 3, {{kDownKey, 2}, {kUpKey, kLongHold}, {kUpKey, 2}}, 2},
    {"AHeldDownRunsThroughALongBagAndStops", 25, {{kDownKey, 300}}, 24},
    {"AHeldUpGoesRoundAndWalksUpALongBag", 25, {{kUpKey, 30}}, 23},
    {"ANewDownAtTheEndOfALongBagGoesRound", 25, {{kDownKey, 300}, {kDownKey, 2}}, 0},
    {"OneItemStaysChosen", 1, {{kUpKey, 2}, {kDownKey, 2}, {kDownKey, kLongHold}}, 0},
};
INSTANTIATE_TEST_SUITE_P(Bags, DemoItemMenuEnds, testing::ValuesIn(kEndCases),
                         [](const testing::TestParamInfo<EndCase>& info) {
                             return std::string(info.param.name);
                         });

// Each step of the cursor sounds the window's cursor sound once; a held key stopped at an end
// is silent.
TEST_F(DemoItemMenu, EachStepOfTheCursorSoundsAndAStopIsSilent) {
    std::vector<std::string> errors;
    CScopedScriptErrorHandler recorder(
        [&errors](const ScriptError& error) { errors.push_back(error.message); });
    auto sounds = std::make_shared<CCountingDevice>();
    auto common = std::make_unique<CCommonDataManager>();
    ASSERT_TRUE(common->load(std::make_shared<Tavrin::Test::MemoryArchive>(std::vector<uint8_t>{1}), nullptr,
                             sounds));
    ASSERT_GT(sounds->sources.size(), 2u);
    game->setCommonData(std::move(common));
    const auto cursorSounds = [&sounds] { return sounds->sources[2]->playedNew; };
    fillBag(3);
    openBag();
    press(kDown, 90); // two steps, then stopped at the last
    EXPECT_EQ(cursorSounds(), 2);
    press(kDown); // round to the first
    EXPECT_EQ(cursorSounds(), 3);
    EXPECT_EQ(sounds->sources[0]->playedNew, 0) << "nothing was decided";
    side->clearLayers();
    game->setCommonData(nullptr);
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
