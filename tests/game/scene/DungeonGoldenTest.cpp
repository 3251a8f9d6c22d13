// The dungeon's own pictures as the software renderer draws them: the in-game menus and the
// turn arrows of the player layer over a small floor, and the dungeon scene's replay overlay.

#include "SceneTestSupport.h"
#include "game/core/common/CommonDataManager.h"
#include "game/data/replay/ReplayController.h"
#include "game/dungeon/MessageManager.h"
#include "game/item/Item.h"
#include "game/scene/Dungeon.h"
#include "game/ui/GameMenu.h"
#include "game/ui/PlayerLayer.h"
#include "tests/game/scene/PictureSupport.h"
#include "tests/support/FloorKit/DungeonStart.h"
#include "tests/support/FloorKit/FloorKit.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/MemoryArchive.h"
#include "tests/support/TestPaths.h"
#include "tools/texture-gen/CommonTextures.h"
#include "tools/texture-gen/TgaWriter.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Fenmoor::Test {
namespace {

namespace Graphics = Tavrin::Graphics;
using Layer = SceneLayer::CPlayerLayer;
using SceneLayer::CGameMenu;

// The software renderer with the game's main font, the demo's window frames and turn arrows,
// and a small floor whose player has the real player layer.
class DungeonPictures : public DrawingSceneTest {
protected:
    // The generated fonts and arrow pictures go into one archive in memory, which is mounted
    // before the font step runs so that the step can find them. The common data comes after both
    // and is given the renderer made at the start.
    void SetUp() override {
        DrawingSceneTest::SetUp();
        useRenderer();
        namespace TextureGen = Tavrin::Tools::TextureGen;
        namespace BmfontGen = Tavrin::Tools::BmfontGen;
        Tavrin::Test::ArchiveBuilder archive;
        addPictureFonts(archive);
        // One image serves both textures in turn: it is encoded into the archive before the next
        // call fills it again.
        BmfontGen::RgbaImage arrows;
        ASSERT_TRUE(TextureGen::makeTexture("hud-arrow8", arrows));
        archive.add(u"HUD\\Arrow8.tga", TextureGen::encodeTga(arrows));
        ASSERT_TRUE(TextureGen::makeTexture("hud-arrow4", arrows));
        archive.add(u"HUD\\Arrow4.tga", TextureGen::encodeTga(arrows));
        mount(archive);
        ASSERT_TRUE(game->getCoreStep(CGameManager::CoreStep::Fonts).run());
        useDemoCommonData(*game, *renderer);
    }
    // Undoes the set-up from the top down. The queue is emptied first because its entries can
    // still refer to the layer, and the layer goes before the kit because it was built on the
    // kit's dungeon and player.
    void TearDown() override {
        game->getRenderQueue()->clear();
        layer.reset();
        kit.reset();
        game->setCommonData(nullptr);
        game->getCoreStep(CGameManager::CoreStep::Fonts).undo();
        DrawingSceneTest::TearDown();
    }

    // Has to run before turn() or drawLayer(), which use the layer, player and kit made here. The
    // map is five by five with a ring of # around three by three cells, so {2, 2} is the middle
    // cell, with none of the ring next to it.
    void makeFloor() {
        kit = std::make_unique<CFloorKit>(
            std::vector<std::string>{"#####", "#...#", "#...#", "#...#", "#####"});
        player = &kit->placePlayer({2, 2});
        layer = std::make_shared<Layer>(kit->dungeon(), *player);
        ASSERT_TRUE(layer->setup());
        layer->setFocused(true);
        menu = layer->getGameMenu().get();
        // An empty function takes the menu's sounds, so opening windows here plays nothing.
        menu->setSoundPlayer([](int32_t) {});
    }
    // One frame of the player's turn with the keys pushed in it; they are let go after it.
    void turn(std::initializer_list<uint32_t> held) {
        hold(held);
        sample();
        // Only a waiting turn is moved on. A turn in another state keeps it, so a test can call
        // turn() several times.
        if (player->getTurnState() == Dungeon::CTurn::TurnState_Waiting) {
            player->setTurnState(Dungeon::CTurn::TurnState_Acting);
        }
        layer->onPlayerTurn(kit->actions());
        // This second sample sees no key down. Without it, the same key pushed in the next call
        // could count as still held instead of newly pushed.
        hold({});
        sample();
    }
    // Starts from an empty queue so that the picture holds this one drawing and no leftovers. The
    // sort puts the entries in drawing order before they are drawn.
    Tavrin::Platform::Frame drawLayer() {
        game->getRenderQueue()->clear();
        layer->draw();
        game->getRenderQueue()->sort();
        return drawQueue();
    }

    std::unique_ptr<CFloorKit> kit;
    // Borrowed from the kit, as menu is from the layer: each pointer is good only while its owner
    // lives.
    CFakeActor* player = nullptr;
    std::shared_ptr<Layer> layer;
    CGameMenu* menu = nullptr;
};

TEST_F(DungeonPictures, TheRootMenuWithItsStatus) {
    makeFloor();
    auto weapon = std::make_shared<Item::CItem>(1);
    weapon->getItemStatus().setBaseAttack(4);
    weapon->getItemStatus().setAttack(4);
    player->addItem(weapon);
    player->setEquippedIndices(0, -1, -1);
    // The status is filled before the menu key is pushed, so the window finds these values
    // whenever it reads them.
    Actor::CActorStatus& status = player->getActorStatus();
    status.setMaxHungerPoint(100.0f);
    status.setHungerPoint(82.5f);
    status.setMaxForce(8);
    status.setForce(8);
    status.setEXP(315);
    turn({Layer::Key_Menu});
    // Checked before the picture, so that a menu that did not open is told apart from one that is
    // drawn differently.
    ASSERT_EQ(layer->getInputState(), Layer::InputState_Menu);
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawLayer(), "dungeon_root_menu"));
    player->getItemList().clear();
}

TEST_F(DungeonPictures, TheHistoryWindow) {
    makeFloor();
    auto messages = std::make_shared<Dungeon::CMessageManager>();
    kit->dungeon().setMessageManager(messages);
    for (const char16_t* line : {u"ミオは地下1階に降りた。", u"コケモスが現れた！", u"ミオの攻撃！",
                                 u"コケモスに4のダメージ。", u"コケモスをやっつけた。", u"おにぎりを拾った。",
                                 u"ミオは地下2階に降りた。", u"罠だ！", u"ミオは8のダメージを受けた。",
                                 u"お腹が空いてきた。", u"おにぎりを食べた。", u"お腹がいっぱいになった。"}) {
        messages->addMessage(Dungeon::CMessageManager::kKindLine, line);
    }
    turn({Layer::Key_Menu});
    // Opens the log directly instead of walking to it with keys, so the test does not depend on
    // where the root menu lists it.
    ASSERT_TRUE(menu->pushMenu(CGameMenu::kLogMenu, true));
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawLayer(), "dungeon_history"));
    kit->dungeon().setMessageManager(nullptr);
}

TEST_F(DungeonPictures, TheGiveUpConfirmation) {
    makeFloor();
    turn({Layer::Key_Menu});
    ASSERT_TRUE(menu->pushMenu(CGameMenu::kReserveMenu, false));
    turn({Layer::Key_Attack}); // 断念する
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawLayer(), "dungeon_give_up"));
}

TEST_F(DungeonPictures, TheEightArrowsOfTheTurnMode) {
    makeFloor();
    turn({Layer::Key_Turn});
    ASSERT_EQ(layer->getInputState(), Layer::InputState_Turn);
    ASSERT_TRUE(layer->getArrow8Texture());
    // Ties the texture to the wide picture mounted in SetUp before the drawing itself is compared.
    EXPECT_EQ(layer->getArrow8Texture()->getWidth(), 260u);
    EXPECT_TRUE(Tavrin::Test::matchesGolden(drawLayer(), "dungeon_turn_arrows"));
}

TEST_F(DungeonPictures, ThePlaybackOverlay) {
    const char* zone = std::getenv("TZ");
    // Copied before setenv, which may overwrite the storage that getenv points into.
    const std::string previousZone = zone != nullptr ? zone : "";
    setenv("TZ", "UTC", 1);
    tzset();
    auto controller = std::make_unique<Replay::CReplayController>(*game);
    // Taken before the move: the game owns the controller from then on, and this pointer is good
    // until setReplayControl(nullptr).
    Replay::CReplayController* replay = controller.get();
    game->setReplayControl(std::move(controller));
    const auto info = replay->getReplayInfo();
    info->setVersion(u"1.00");
    info->setPlayerName(u"ミオ");
    info->setTimeStamp(1281776703);
    Replay::CReplayFrame frame;
    frame.frameValue = 3725.9f;
    info->getFrames().push_back(frame);
    replay->setMode(Replay::CReplayController::eModePlayback);
    {
        askForNothingToResume();
        // The scene lives only in this block, so it is destroyed before the replay controller is
        // taken from the game. The queue is emptied inside the block too, because its entries can
        // refer to the scene.
        Scene::CDungeon scene;
        ASSERT_TRUE(scene.initialize());
        // The floor is still loading: the overlay is all there is.
        game->getRenderQueue()->clear();
        ASSERT_TRUE(scene.draw());
        game->getRenderQueue()->sort();
        EXPECT_TRUE(Tavrin::Test::matchesGolden(drawQueue(), "dungeon_playback_overlay"));
        game->getRenderQueue()->clear();
    }
    game->setReplayControl(nullptr);
    if (previousZone.empty()) {
        unsetenv("TZ");
    } else {
        setenv("TZ", previousZone.c_str(), 1);
    }
    tzset();
}

} // namespace
} // namespace Fenmoor::Test
