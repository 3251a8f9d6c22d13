/*
 * Drives the in-game menus of the player layer with simulated key frames and checks the menu
 * stack, the texts shown, the sounds asked for and the state the layer and scene are left in. The
 * fixture opens the root menu with the menu key; from there a test either walks to a menu with the
 * cursor and decide keys or pushes it on the stack directly by its id. A pushed menu either
 * replaces the one on top or lies over it, which settles what cancel comes back to. Once the stack
 * is empty, the player layer gets at least one more frame before it is checked to be idle.
 */
#include "PlayerLayerTestSupport.h"

#include "engine/system/Format.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/MessageManager.h"
#include "game/item/Item.h"
#include "game/ui/Fade.h"
#include "game/ui/GameMenu.h"
#include "game/ui/ItemMenuLayer.h"
#include "game/ui/LogMenu.h"
#include "game/ui/ReserveMenu.h"
#include "game/ui/RootMenu.h"

namespace Fenmoor::Test {
namespace {

using SceneLayer::CGameMenu;
using SceneLayer::CItemMenuLayer;
using SceneLayer::CLogMenu;
using SceneLayer::CReserveMenu;
using SceneLayer::CRootMenu;
using Layer = SceneLayer::CPlayerLayer;

constexpr uint32_t kUp = Layer::Key_Up;
constexpr uint32_t kRight = Layer::Key_Right;
constexpr uint32_t kDown = Layer::Key_Down;
constexpr uint32_t kLeft = Layer::Key_Left;
constexpr uint32_t kMenu = Layer::Key_Menu;
// The menus share their buttons with the player's actions: attack decides and dash cancels.
constexpr uint32_t kDecide = Layer::Key_Attack;
constexpr uint32_t kCancel = Layer::Key_Dash;

// The player layer over a small floor with its menus open through the menu key; the menus'
// sounds are noted.
class GameMenuTest : public PlayerLayerTest {
protected:
    // Sets menu, so it has to run before root(), reserve() or log() is used. The sound player goes
    // in before the menu key, the empty frame lets that key go, and clearing the notes at the end
    // leaves a test with just the sounds it causes itself.
    void open() {
        makeFloor({"#####", "#...#", "#...#", "#...#", "#####"}, {2, 2});
        menu = layer->getGameMenu().get();
        menu->setSoundPlayer([this](int32_t index) { sounds.push_back(index); });
        turn({kMenu});
        turn({});
        sounds.clear();
    }
    // A key pressed for one frame and let go.
    void push(uint32_t key) {
        // The empty frame after the press makes the next push of the same key a new one; two
        // decides in a row depend on it.
        turn({key});
        turn({});
    }
    // A key held for two frames: its one repeat.
    void step(uint32_t key) {
        // The tests move the cursor and scroll with this one and keep push() for decide and
        // cancel. Push and repeat together make one move, not two: three steps down from the first
        // entry end on index 3.
        turn({key});
        turn({key});
        turn({});
    }
    // Looks the menu up by id and not on the stack, so it also answers for a menu that has been
    // replaced. The cast is unchecked: id and class must belong together.
    CRootMenu& root() const { return static_cast<CRootMenu&>(*menu->getMenu(CGameMenu::kRootMenu)); }
    CReserveMenu& reserve() const {
        return static_cast<CReserveMenu&>(*menu->getMenu(CGameMenu::kReserveMenu));
    }
    CLogMenu& log() const { return static_cast<CLogMenu&>(*menu->getMenu(CGameMenu::kLogMenu)); }

    // Borrowed from the layer, and null until open() has run.
    CGameMenu* menu = nullptr;
    std::vector<int32_t> sounds;
};

// Replacing keeps the stack at one entry, so when the history, itself a replacement, is cancelled
// there is nothing beneath it to return to. The single cancel sound also shows that pushMenu()
// makes no sound of its own.
TEST_F(GameMenuTest, TheStackPushesReplacesAndPops) {
    open();
    ASSERT_EQ(menu->getStackSize(), 1u);
    EXPECT_FALSE(menu->openRootMenu()) << "only on an empty stack";
    EXPECT_FALSE(menu->pushMenu(u"NoSuchMenu", false));
    // true replaces the top entry: the size stays at 1, and the root menu is hidden and stops
    // taking input.
    EXPECT_TRUE(menu->pushMenu(CGameMenu::kOtherMenu, true));
    EXPECT_EQ(menu->getStackSize(), 1u);
    EXPECT_FALSE(root().isVisible());
    EXPECT_FALSE(root().getWindow()->getInputEnabled());
    EXPECT_TRUE(menu->pushMenu(CGameMenu::kLogMenu, true));
    EXPECT_EQ(menu->getCurrent(), &log());
    push(kCancel);
    EXPECT_EQ(menu->getStackSize(), 0u) << "closing the history closes the whole menu";
    EXPECT_EQ(menu->getCurrent(), nullptr);
    EXPECT_EQ(sounds, std::vector<int32_t>{CGameMenu::kSoundCancel});
    EXPECT_FALSE(menu->pushMenu(CGameMenu::kOtherMenu, false)) << "not on an empty stack";
    turn({});
    EXPECT_EQ(layer->getInputState(), Layer::InputState_Idle);
}

// Opens the root menu without open(), so the fixture's menu stays null and the test goes through
// the layer. The status has to be set before the menu opens, since the text is compared with no
// further frame in between.
TEST_F(GameMenuTest, TheRootMenuShowsTheStatusInFourColumns) {
    makeFloor({"#####", "#...#", "#####"}, {1, 1});
    auto weapon = std::make_shared<Item::CItem>(1);
    // Base and current values differ so that the text tells them apart: it must show 9 and 6, not
    // 7 and 4.
    weapon->getItemStatus().setBaseAttack(7);
    weapon->getItemStatus().setAttack(9);
    auto shield = std::make_shared<Item::CItem>(2);
    shield->getItemStatus().setBaseDefense(4);
    shield->getItemStatus().setDefense(6);
    player->addItem(weapon);
    player->addItem(shield);
    // Positions in the player's item list: the weapon at 0, the shield at 1.
    player->setEquippedIndices(0, 1, -1);
    Actor::CActorStatus& status = player->getActorStatus();
    status.setMaxHungerPoint(100.0f);
    // The fraction tells truncation from rounding: 75.9 has to appear as 75.
    status.setHungerPoint(75.9f);
    status.setMaxForce(9);
    status.setForce(8);
    status.setEXP(1234);

    layer->getGameMenu()->openRootMenu();
    const CRootMenu& rootMenu = static_cast<CRootMenu&>(*layer->getGameMenu()->getMenu(CGameMenu::kRootMenu));
    // Built from the menu's own template, so the comparison proves the values and their order but
    // not the wording; the search for literal text below covers the start of that.
    const std::u16string expected = Tavrin::Utility::format(
        CRootMenu::kStatusTemplate, 9, 75, static_cast<int32_t>(status.getTotalMaxHungerPoint()), 6,
        status.getTotalForce(), status.getTotalMaxForce(), 1234);
    EXPECT_EQ(rootMenu.getStatusWindow()->getText(), expected);
    EXPECT_NE(expected.find(u"攻撃力<1:POSX>9<2:POSX>満腹度<3:POSX>75/"), std::u16string::npos);
    // The positions behind the POSX tags: label, value, label, value across a line. They are held
    // as std::any, and a cast to anything but the stored type throws.
    const auto& columns = *rootMenu.getStatusWindow()->getMarkupArguments();
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(std::any_cast<float>(columns[0]), 16.0f);
    EXPECT_EQ(std::any_cast<float>(columns[3]), 460.0f);
    EXPECT_EQ(rootMenu.getWindow()->getSelectedItemIndex(), 0);
    player->getItemList().clear();
}

struct ItemEntryCase {
    std::string name;
    // Steps down from the first entry of the root menu.
    int downs;
    // False when the item menu is to have no owner.
    bool ownedByPlayer;
};

class GameMenuItemEntries : public GameMenuTest, public testing::WithParamInterface<ItemEntryCase> {};

// Tries the same entry twice, first with the condition that blocks it and then without. The
// refused decide leaves the selection in place, so the second needs no cursor steps. The accepted
// one empties the stack, and the item menu appears as a layer object in the scene instead of a
// stack entry.
TEST_P(GameMenuItemEntries, HandTheInputToAnItemMenuUnlessThePlayerIsALollop) {
    open();
    for (int i = 0; i < GetParam().downs; ++i) {
        step(kDown);
    }
    sounds.clear();
    player->conditions.insert(21); // Lollop
    push(kDecide);
    EXPECT_EQ(sounds, std::vector<int32_t>{CGameMenu::kSoundDecide}) << "the decide sound still plays";
    EXPECT_EQ(menu->getStackSize(), 1u);
    EXPECT_TRUE(kit->sceneSide().layerObjects().empty());

    player->conditions.clear();
    push(kDecide);
    EXPECT_EQ(menu->getStackSize(), 0u);
    const auto layers = kit->sceneSide().layerObjects();
    ASSERT_EQ(layers.size(), 1u);
    auto* itemMenu = dynamic_cast<CItemMenuLayer*>(layers[0].get());
    ASSERT_NE(itemMenu, nullptr);
    EXPECT_EQ(itemMenu->getOwner(), GetParam().ownedByPlayer ? player : nullptr);
    turn({});
    EXPECT_EQ(layer->getInputState(), Layer::InputState_Idle);
}

INSTANTIATE_TEST_SUITE_P(Entries, GameMenuItemEntries,
                         testing::Values(ItemEntryCase{"Inventory", 0, true},
                                         ItemEntryCase{"Underfoot", 1, false}),
                         [](const testing::TestParamInfo<ItemEntryCase>& info) { return info.param.name; });

// The history of `count` messages "m0", "m1", ... shown from the given position.
std::u16string historyLines(int first, int last) {
    std::u16string text;
    for (int i = first; i <= last; ++i) {
        // Each line has a leading space and its own line break, the last one too, so a range of
        // two gives two breaks.
        text += u" m" + Tavrin::Utility::format(u"%d", i) + u"\n";
    }
    return text;
}

struct HistoryCase {
    std::string name;
    int messages;
    std::u16string shown;
};

class GameMenuHistory : public GameMenuTest, public testing::WithParamInterface<HistoryCase> {};

// The message manager goes in after the root menu is open but before the history is. With 25
// messages, m0 to m24, the last ten are m15 to m24.
TEST_P(GameMenuHistory, ShowsTheNewestTenLines) {
    open();
    auto messages = std::make_shared<Dungeon::CMessageManager>();
    kit->dungeon().setMessageManager(messages);
    for (int i = 0; i < GetParam().messages; ++i) {
        messages->addMessage(Dungeon::CMessageManager::kKindLine, u"m" + Tavrin::Utility::format(u"%d", i));
    }
    step(kDown);
    step(kDown);
    push(kDecide); // その他
    push(kDecide); // 履歴
    ASSERT_EQ(menu->getCurrent(), &log());
    EXPECT_EQ(log().getWindow()->getText(), GetParam().shown);
    EXPECT_EQ(log().getWindow()->getTitle(), u"履歴");
    kit->dungeon().setMessageManager(nullptr);
}

// No message, less than a page, exactly a page and more than a page.
INSTANTIATE_TEST_SUITE_P(Counts, GameMenuHistory,
                         testing::Values(HistoryCase{"None", 0, u""},
                                         HistoryCase{"Five", 5, historyLines(0, 4)},
                                         HistoryCase{"Ten", 10, historyLines(0, 9)},
                                         HistoryCase{"TwentyFive", 25, historyLines(15, 24)}),
                         [](const testing::TestParamInfo<HistoryCase>& info) { return info.param.name; });

TEST_F(GameMenuTest, ScrollingTheHistoryNeverShowsFewerThanTenLines) {
    open();
    auto messages = std::make_shared<Dungeon::CMessageManager>();
    kit->dungeon().setMessageManager(messages);
    for (int i = 0; i < 25; ++i) {
        messages->addMessage(Dungeon::CMessageManager::kKindLine, u"m" + Tavrin::Utility::format(u"%d", i));
    }
    menu->pushMenu(CGameMenu::kLogMenu, true);
    ASSERT_EQ(log().getPosition(), 24);
    sounds.clear();
    step(kUp);
    EXPECT_EQ(log().getWindow()->getText(), historyLines(14, 23));
    step(kLeft);
    EXPECT_EQ(log().getPosition(), 13);
    step(kLeft);
    EXPECT_EQ(log().getPosition(), 9) << "held at nine";
    EXPECT_EQ(log().getWindow()->getText(), historyLines(0, 9));
    step(kUp);
    EXPECT_EQ(log().getPosition(), 9);
    step(kRight);
    step(kRight);
    EXPECT_EQ(log().getPosition(), 24) << "held at the newest";
    step(kDown);
    EXPECT_EQ(log().getWindow()->getText(), historyLines(15, 24));
    // One sound for each of the seven steps, though a step holds its key for two frames.
    EXPECT_EQ(sounds, std::vector<int32_t>(7, CGameMenu::kSoundCursor))
        << "the cursor sounds where it stays too";
    kit->dungeon().setMessageManager(nullptr);
}

// The confirmation is no stack entry: the size stays at 2 while it opens and closes. Getting back
// to the root menu therefore takes two cancels, the first silent and the second with the cancel
// sound.
TEST_F(GameMenuTest, CancelClosesTheConfirmationFirstThenTheGiveUpMenu) {
    open();
    for (int i = 0; i < 3; ++i) {
        step(kDown);
    }
    push(kDecide); // 中断
    ASSERT_EQ(menu->getCurrent(), &reserve());
    EXPECT_EQ(menu->getStackSize(), 2u);
    EXPECT_TRUE(root().isVisible()) << "the root menu stays below";
    push(kDecide); // 断念する
    EXPECT_TRUE(reserve().isConfirmOpen());
    // Moves off the first row, so that index 0 later proves a reset and not an untouched
    // selection.
    step(kDown); // いいえ selected
    sounds.clear();
    push(kCancel);
    EXPECT_FALSE(reserve().isConfirmOpen());
    EXPECT_EQ(reserve().getConfirmWindow()->getSelectedItemIndex(), 0) << "はい again";
    EXPECT_EQ(menu->getStackSize(), 2u);
    EXPECT_TRUE(sounds.empty());
    push(kCancel);
    EXPECT_EQ(menu->getStackSize(), 1u);
    EXPECT_EQ(menu->getCurrent(), &root());
    EXPECT_EQ(root().getWindow()->getSelectedItemIndex(), 3) << "the root selection is unchanged";
    EXPECT_EQ(sounds, std::vector<int32_t>{CGameMenu::kSoundCancel});
}

TEST_F(GameMenuTest, NoClosesTheConfirmationOnly) {
    open();
    // false lays the menu over the root menu, as choosing it there does, hence the size of 2.
    menu->pushMenu(CGameMenu::kReserveMenu, false);
    push(kDecide);
    step(kDown);
    push(kDecide); // いいえ
    EXPECT_FALSE(reserve().isConfirmOpen());
    EXPECT_EQ(reserve().getQuitState(), CReserveMenu::QuitState_None);
    EXPECT_EQ(menu->getStackSize(), 2u);
}

// The decision works in two stages. The retired mark is set and the fade starts at once; the scene
// jump and the closing of the menus wait for a frame that finds the fade finished.
TEST_F(GameMenuTest, GivingUpFadesOutThenLeavesForTheResult) {
    open();
    // The game takes ownership of the fade and the settings, so plain pointers are kept to look at
    // them afterwards.
    auto ownFade = std::make_unique<CFade>();
    CFade* fade = ownFade.get();
    game->setFade(std::move(ownFade));
    auto ownSettings = std::make_unique<CSettingDataManager>();
    CSettingDataManager* settings = ownSettings.get();
    game->setSettingData(std::move(ownSettings));
    game->setFrameStep(0.1f);

    menu->pushMenu(CGameMenu::kReserveMenu, false);
    push(kDecide); // 断念する
    push(kDecide); // はい
    EXPECT_EQ(reserve().getQuitState(), CReserveMenu::QuitState_GivingUp);
    // The first row of the confirmation is reported as choice 1, not 0.
    EXPECT_EQ(reserve().getChoice(), 1);
    EXPECT_EQ(fade->getFadeType(), IScreenFade::eFadeOut);
    EXPECT_EQ(settings->getResultSetting().retired, 1);
    EXPECT_EQ(menu->getStackSize(), 2u) << "the root menu stays until the fade has run";

    int frames = 0;
    // The test advances the fade itself, after the turn, so each turn in the loop still meets an
    // unfinished fade and must not jump. The limit of 20 ends the loop should the fade fail to
    // finish.
    for (; !fade->isFinished() && frames < 20; ++frames) {
        turn({});
        EXPECT_EQ(kit->dungeon().getJumpSceneType(), 0) << "frame " << frames;
        fade->update(0.1f);
    }
    EXPECT_GE(frames, 7);
    EXPECT_NEAR(fade->getAlpha(), 0.75f, 1e-4f) << "faded to the top of its range";
    turn({});
    EXPECT_EQ(kit->dungeon().getJumpSceneType(), 10);
    EXPECT_EQ(menu->getStackSize(), 0u);
    turns(3, {});
    EXPECT_EQ(layer->getInputState(), Layer::InputState_Idle);
    // The game lets go of both objects here, so fade and settings must not be used after this.
    game->setFade(nullptr);
    game->setSettingData(nullptr);
}

} // namespace
} // namespace Fenmoor::Test
