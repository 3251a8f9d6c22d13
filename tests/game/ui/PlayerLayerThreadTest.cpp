#include "engine/thread/Singleton.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MessageManager.h"
#include "game/ui/GameMenu.h"
#include "game/ui/GameSceneSide.h"
#include "game/ui/PlayerLayer.h"
#include "tests/support/FloorKit/DungeonStart.h"
#include "tests/support/FloorKit/FloorDoubles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace Fenmoor::Test {
namespace {

using SceneLayer::CGameSceneSide;
using SceneLayer::CPlayerLayer;

// The floor set-up's way with the player's layer: the scene side makes it on the dungeon's
// loader thread (arrow pictures, menus and their windows, the log listener), a line is logged
// there too, and its push is handed to the game thread as a deferred call while frames run.
TEST(PlayerLayerThreads, TheLayerBuiltOnTheLoaderIsPushedByADeferredCallWhileFramesRun) {
    CGameManager* game = CGameManager::getInstance();
    auto installed = std::make_unique<CGameSceneSide>();
    CGameSceneSide* side = installed.get();
    game->setSceneSide(std::move(installed));
    {
        CFakeActor player(Actor::CActor::ActorType_Player, 1);
        Dungeon::CDungeon dungeon;
        ASSERT_TRUE(Fenmoor::Test::initializeWithoutFloor(dungeon));
        std::shared_ptr<Actor::IPlayerLayerLink> built; // written by the loader, read after
        std::promise<void> posted;
        dungeon.addJob([&] {
            built = side->createPlayerLayer(dungeon, player);
            dungeon.getMessageManager()->addMessage(Dungeon::CMessageManager::kKindLine, u"階段を降りた。");
            dungeon.addDeferredCall([side, &dungeon, layer = built] {
                side->pushLayer(layer);
                dungeon.setPlayerLayer(layer);
            });
            posted.set_value();
        });
        std::future<void> done = posted.get_future();
        for (int frame = 0; frame < 100000; ++frame) {
            dungeon.update();
            side->updateLayers();
            side->drawLayers();
            if (side->getLayerCount() == 1 &&
                done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                break;
            }
            std::this_thread::yield();
        }
        done.wait();
        side->updateLayers();
        ASSERT_EQ(side->getLayerCount(), 1);
        auto* layer = dynamic_cast<CPlayerLayer*>(built.get());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(dungeon.getPlayerLayer(), built);
        EXPECT_TRUE(layer->isAlive());
        EXPECT_EQ(layer->getGameMenu()->getStackSize(), 0u);
        // On the game thread from now on: a line logged here reaches the layer too.
        dungeon.getMessageManager()->addMessage(Dungeon::CMessageManager::kKindLine, u"ミオは身構えた。");
        EXPECT_FALSE(layer->isDashing());
        built.reset();
        dungeon.finalize();
        EXPECT_EQ(side->getLayerCount(), 0);
    }
    game->setSceneSide(nullptr);
    Tavrin::System::singleton<CGameManager>::release();
}

} // namespace
} // namespace Fenmoor::Test
